#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

TEST (ProcessorCore, publishesSevenParametersInLayoutOrder)
{
    KorvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 7);
    const char* ids[] { "beauty", "beautyType", "beautyFilter", "beast", "beastType", "beastFilter", "output" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i])->paramID, juce::String (ids[i]));
}
