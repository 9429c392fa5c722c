#include "ParameterIds.h"

const juce::String BEAUTY_ID         { "beauty" };
const juce::String BEAUTY_NAME       { "Beauty" };
const juce::String BEAUTY_TYPE_ID    { "beautyType" };
const juce::String BEAUTY_TYPE_NAME  { "Beauty Type" };
const juce::String BEAUTY_FILTER_ID  { "beautyFilter" };
const juce::String BEAUTY_FILTER_NAME{ "Beauty Filter" };
const juce::String BEAST_ID          { "beast" };
const juce::String BEAST_NAME        { "Beast" };
const juce::String BEAST_TYPE_ID     { "beastType" };
const juce::String BEAST_TYPE_NAME   { "Beast Type" };
const juce::String BEAST_FILTER_ID   { "beastFilter" };
const juce::String BEAST_FILTER_NAME { "Beast Filter" };
const juce::String OUTPUT_ID         { "output" };
const juce::String OUTPUT_NAME       { "Output" };
