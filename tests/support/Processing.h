#pragma once

// Running one block in place through a processor: the plug-in's own, or a hosted one.

#include <juce_audio_processors/juce_audio_processors.h>

namespace test_support
{
    /** Through processBlock, or processBlockBypassed while `bypassed`, as a host's bypass does. */
    inline void process (juce::AudioProcessor& processor, juce::AudioBuffer<float>& block, bool bypassed = false)
    {
        juce::MidiBuffer midi;

        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    }
}
