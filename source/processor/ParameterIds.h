#pragma once

#include <juce_core/juce_core.h>

// Identifiers are the keys hosts and stored projects know the parameters by; never change them.
// Display names are what hosts show.
extern const juce::String BEAUTY_ID;
extern const juce::String BEAUTY_NAME;
extern const juce::String BEAUTY_TYPE_ID;
extern const juce::String BEAUTY_TYPE_NAME;
extern const juce::String BEAUTY_FILTER_ID;
extern const juce::String BEAUTY_FILTER_NAME;
extern const juce::String BEAST_ID;
extern const juce::String BEAST_NAME;
extern const juce::String BEAST_TYPE_ID;
extern const juce::String BEAST_TYPE_NAME;
extern const juce::String BEAST_FILTER_ID;
extern const juce::String BEAST_FILTER_NAME;
extern const juce::String OUTPUT_ID;
extern const juce::String OUTPUT_NAME;
