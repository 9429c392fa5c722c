#pragma once

#include <juce_core/juce_core.h>

// The identifiers and display names of ParameterFacts.h as strings, built once when the module
// loads: the parameter state, the processor and the editor look parameters up by these.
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
