#pragma once

// Shared helpers for the engine tests: driving TubeSaturator and the literal reference the same
// way (prepare, targets, then whole blocks), comparing smoothers by behaviour, and seeded noise.

#include "processor/SameBits.h"
#include "processor/TubeSaturator.h"
#include "reference/LiteralSaturator.h"
#include "support/EngineProcessing.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace engine_test
{

#if FERROGLINT_ASAN_BUILD || FERROGLINT_TSAN_BUILD
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif

using Targets = TubeSaturator::Targets;
using Smoother = TubeSaturator::Smoother;
using parameter_facts::beautyFilterOff;
using parameter_facts::beastFilterOff;

using test_support::outputBound;

// Channel-major audio, one vector per channel.
using Audio = std::vector<std::vector<float>>;

inline Audio silence (int channels, int samples)
{
    return Audio ((size_t) channels, std::vector<float> ((size_t) samples, 0.0f));
}

inline Audio constant (int channels, int samples, float value)
{
    return Audio ((size_t) channels, std::vector<float> ((size_t) samples, value));
}

inline Audio noise (int channels, int samples, std::mt19937& random, float peak = 1.0f)
{
    std::uniform_real_distribution<float> sample (-peak, peak);
    Audio audio = silence (channels, samples);
    for (auto& channel : audio)
        for (auto& value : channel)
            value = sample (random);
    return audio;
}

template <typename Engine>
void prepare (Engine& engine, double sampleRate, int channels = 2, int maxBlock = 4096)
{
    engine.prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels });
}

// Runs one block in place and returns it.
template <typename Engine>
Audio process (Engine& engine, Audio audio)
{
    std::vector<float*> pointers;
    for (auto& channel : audio)
        pointers.push_back (channel.data());

    const auto samples = audio.empty() ? size_t { 0 } : audio.front().size();
    test_support::process (engine, juce::dsp::AudioBlock<float> (pointers.data(), pointers.size(), samples));
    return audio;
}

// Runs a block of silence so that every ramp in progress ends without touching the filters' states
// (zeros in keep them at zero).
template <typename Engine>
void settle (Engine& engine, int samples = 4000)
{
    process (engine, silence (1, samples));
}

// prepare, targets, settled: the engine at a steady setting with clean filters.
template <typename Engine>
void prepareSettled (Engine& engine, const Targets& targets, double sampleRate = 44100.0)
{
    prepare (engine, sampleRate);
    engine.setTargets (targets);
    settle (engine);
}

// Empty when equal bit for bit, else where the first difference is.
inline std::string firstDifference (const Audio& actual, const Audio& expected)
{
    if (actual.size() != expected.size())
        return "channel counts differ";

    for (size_t ch = 0; ch < actual.size(); ++ch)
    {
        if (actual[ch].size() != expected[ch].size())
            return "sample counts differ";

        for (size_t n = 0; n < actual[ch].size(); ++n)
            if (! sameBits (actual[ch][n], expected[ch][n]))
                return "channel " + std::to_string (ch) + " sample " + std::to_string (n) + ": "
                       + juce::String (actual[ch][n], 9).toStdString() + " instead of "
                       + juce::String (expected[ch][n], 9).toStdString();
    }

    return {};
}

// Two smoothers behave the same from here on: same value, same target, same remaining ramp, and the
// same ramp length for a new target.
inline std::string smootherDifference (const Smoother& actual, const Smoother& expected)
{
    if (! sameBits (actual.getCurrentValue(), expected.getCurrentValue()))
        return "current value " + std::to_string (actual.getCurrentValue()) + " instead of " + std::to_string (expected.getCurrentValue());
    if (! sameBits (actual.getTargetValue(), expected.getTargetValue()))
        return "target " + std::to_string (actual.getTargetValue()) + " instead of " + std::to_string (expected.getTargetValue());

    auto compareDraws = [] (Smoother a, Smoother b, const char* what) -> std::string
    {
        for (int i = 0; i < 8000; ++i)
        {
            const auto x = a.getNextValue(), y = b.getNextValue();
            if (! sameBits (x, y))
                return std::string (what) + ": draw " + std::to_string (i + 1) + " gives " + std::to_string (x) + " instead of " + std::to_string (y);
        }
        return {};
    };

    if (auto difference = compareDraws (actual, expected, "remaining ramp"); ! difference.empty())
        return difference;

    Smoother a = actual, b = expected;
    a.setTargetValue (actual.getTargetValue() + 1234.5f);
    b.setTargetValue (expected.getTargetValue() + 1234.5f);
    return compareDraws (a, b, "ramp to a new target");
}

template <typename Engine>
std::vector<const Smoother*> smoothers (const Engine& engine)
{
    return { &engine.beautyAmount, &engine.beautyShapeType, &engine.beautyCutoff, &engine.beastAmount,
             &engine.beastShapeType, &engine.beastCutoff, &engine.outputGain };
}

inline const char* smootherNames[] { "beautyAmount", "beautyShapeType", "beautyCutoff", "beastAmount",
                                     "beastShapeType", "beastCutoff", "outputGain" };

// Readable names for typed tests over both engines.
struct EngineNames
{
    template <typename Engine>
    static std::string GetName (int)
    {
        if constexpr (std::is_same_v<Engine, TubeSaturator>)
            return "TubeSaturator";
        else
            return "Reference";
    }
};

using BothEngines = ::testing::Types<TubeSaturator, reference::LiteralSaturator>;

} // namespace engine_test
