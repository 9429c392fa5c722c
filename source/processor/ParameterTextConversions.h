#pragma once

#include <juce_core/juce_core.h>

// Value-to-text and text-to-value functions of the parameters that show something other than a
// plain number. They see values in the parameter's own unit; the framework snaps and clamps around them.
// Numbers are written and read with a full stop as decimal point whatever the system's locale.
juce::String beautyTypeStringFromValue (float value, int maximumLength);
float beautyTypeValueFromString (const juce::String& text);
juce::String beastTypeStringFromValue (float value, int maximumLength);
float beastTypeValueFromString (const juce::String& text);
juce::String beautyFilterStringFromValue (float value, int maximumLength);
float beautyFilterValueFromString (const juce::String& text);
juce::String beastFilterStringFromValue (float value, int maximumLength);
float beastFilterValueFromString (const juce::String& text);
juce::String outputStringFromValue (float value, int maximumLength);
float outputValueFromString (const juce::String& text);
