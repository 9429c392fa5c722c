#pragma once

// Running one block in place through an engine: TubeSaturator or the literal reference.

#include <juce_dsp/juce_dsp.h>

#include <utility>

namespace test_support
{
    // Only for types with the engines' process (a processor goes through Processing.h instead).
    template <typename Engine>
    using EngineProcess = decltype (std::declval<Engine&>().process (std::declval<const juce::dsp::ProcessContextReplacing<float>&>()));

    template <typename Engine, typename = EngineProcess<Engine>>
    void process (Engine& engine, juce::dsp::AudioBlock<float> block)
    {
        engine.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    template <typename Engine, typename = EngineProcess<Engine>>
    void process (Engine& engine, juce::AudioBuffer<float>& buffer)
    {
        process (engine, juce::dsp::AudioBlock<float> (buffer));
    }
}
