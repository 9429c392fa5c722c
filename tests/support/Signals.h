#pragma once

// Test signals and what the tests check of the audio that comes back.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace test_support
{
    /** The largest output magnitude: the engine's output trim, powf (10, -1.2f * 0.05f). */
    inline const float outputBound = std::pow (10.0f, -1.2f * 0.05f);

    /** Every channel the same sine, continuing a phase that starts at `startSample`. */
    inline void fillSine (juce::AudioBuffer<float>& block, double frequency, double sampleRate, float amplitude,
                          juce::int64 startSample = 0)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) (startSample + i) / sampleRate;
            const auto value = amplitude * (float) std::sin (phase);

            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.setSample (channel, i, value);
        }
    }

    /** A deterministic signal, different on every channel, within -0.9 .. 0.9, continuing from `offset`. */
    inline void fillSignal (juce::AudioBuffer<float>& buffer, int offset = 0)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (ch, n, 0.9f * std::sin (0.031f * (float) (n + offset) * (float) (ch + 1) + 0.7f * (float) ch));
    }

    inline bool allFinite (const juce::AudioBuffer<float>& block)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (channel, i)))
                    return false;

        return true;
    }

    inline float peak (const juce::AudioBuffer<float>& block)
    {
        float result = 0.0f;

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                result = std::max (result, std::abs (block.getSample (channel, i)));

        return result;
    }

    /** Same channel and sample counts and the same bits in every sample. */
    inline bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }
}
