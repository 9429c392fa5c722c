#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

// A processor and its parameters looked up by id, as hosts and the editor reach them.
class ParameterFixture : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float rawValue (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    // The legal value that typed text sets, in range units.
    float valueForText (const juce::String& id, const juce::String& text)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }

    KorvaneAudioProcessor processor;
};
