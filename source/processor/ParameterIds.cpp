/*
 * Defines the fourteen strings that ParameterIds.h declares, each built from the matching entry of
 * parameter_facts, so every identifier and display name has a single source.
 */
#include "ParameterIds.h"
#include "ParameterFacts.h"

// These are namespace-scope objects with dynamic initialisation, so code in other translation
// units must not read them from its own static initialisers, whose order relative to these is
// unspecified.
const juce::String BEAUTY_ID         { parameter_facts::beauty.id };
const juce::String BEAUTY_NAME       { parameter_facts::beauty.name };
const juce::String BEAUTY_TYPE_ID    { parameter_facts::beautyType.id };
const juce::String BEAUTY_TYPE_NAME  { parameter_facts::beautyType.name };
const juce::String BEAUTY_FILTER_ID  { parameter_facts::beautyFilter.id };
const juce::String BEAUTY_FILTER_NAME{ parameter_facts::beautyFilter.name };
const juce::String BEAST_ID          { parameter_facts::beast.id };
const juce::String BEAST_NAME        { parameter_facts::beast.name };
const juce::String BEAST_TYPE_ID     { parameter_facts::beastType.id };
const juce::String BEAST_TYPE_NAME   { parameter_facts::beastType.name };
const juce::String BEAST_FILTER_ID   { parameter_facts::beastFilter.id };
const juce::String BEAST_FILTER_NAME { parameter_facts::beastFilter.name };
const juce::String OUTPUT_ID         { parameter_facts::output.id };
const juce::String OUTPUT_NAME       { parameter_facts::output.name };
