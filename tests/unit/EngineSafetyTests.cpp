// Decisions of the engine that a comparison with the literal reference cannot show: which low-pass
// design runs where the bilinear design stops being stable, and how the target hand-over treats
// values that are not numbers.

#include "processor/LowPassDesign.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The framework's design in the order the filter stores it: b0, b1, b2, a1, a2 (a0 = 1).
std::array<float, 5> frameworkLowPass (double rate, float frequency, float q)
{
    const auto c = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (rate, frequency, q);
    return { c[0], c[1], c[2], c[4], c[5] };
}

std::array<float, 5> coefficientsOf (const juce::dsp::IIR::Filter<float>& filter)
{
    const auto& c = filter.coefficients->coefficients;
    EXPECT_EQ (c.size(), 5);
    std::array<float, 5> values {};
    for (int i = 0; i < juce::jmin (5, c.size()); ++i)
        values[(size_t) i] = c[i];
    return values;
}

void processBlock (TubeSaturator& engine, int channels, int samples)
{
    engine_test::process (engine, engine_test::constant (channels, samples, 0.25f));
}
} // namespace

// Below half the sample rate the framework's coefficients are used bit for bit; where the cutoff
// reaches it they describe an unstable filter (or, beyond the sample rate, a stable one at an
// aliased cutoff far too low), and a pass-through runs instead.
TEST (EngineSafety, lowPassKeepsTheExactDesignOnlyWhileItIsStable)
{
    struct Case
    {
        double rate;
        float frequency, q;
        bool exact;
    };

    const Case cases[] {
        { 44100.0, 9999.0f * 1.0065f, 0.91f, true },
        { 48000.0, 200.0f * 0.9955f, 0.93f, true },
        { 384000.0, 500.0f * 0.9948f, 1.26f, true },
        { 16000.0, 7000.0f * 1.0043f, 1.29f, true },    // close below Nyquist: still stable
        { 16000.0, 9000.0f * 1.0065f, 0.91f, false },   // above Nyquist
        { 8000.0, 4000.0f, 0.91f, false },              // at Nyquist
        { 8000.0, 7999.0f * 1.0043f, 1.29f, false },    // above the rate: aliased, stable, wrong
        { 11025.0, 9999.0f * 0.9955f, 0.93f, false },
    };

    for (const auto& c : cases)
    {
        const auto design = LowPassDesign::makeSafeLowPass (c.rate, c.frequency, c.q).coefficients;
        const auto exact = frameworkLowPass (c.rate, c.frequency, c.q);
        const std::array<float, 5> passThrough { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

        EXPECT_TRUE (sameBits (design, c.exact ? exact : passThrough)) << c.rate << " Hz, " << c.frequency << " Hz";
    }
}

// The design that the running filters actually hold follows the same rule: each filter of a stereo
// pair gets its own cutoff factor and Q, and a rate of 0 keeps what was there.
TEST (EngineSafety, runningFiltersHoldTheSafeDesign)
{
    TubeSaturator engine;
    engine.prepare ({ 48000.0, 512, 2 });
    engine.setTargets ({ 50.0f, 1.0f, 3000.0f, 50.0f, 1.0f, 2000.0f, 0.0f });
    processBlock (engine, 2, 2048);

    EXPECT_TRUE (sameBits (coefficientsOf (engine.lowPassFilters[0]), frameworkLowPass (48000.0, 3000.0f * 1.0065f, 0.91f)));
    EXPECT_TRUE (sameBits (coefficientsOf (engine.lowPassFilters[1]), frameworkLowPass (48000.0, 3000.0f * 0.9955f, 0.93f)));
    EXPECT_TRUE (sameBits (coefficientsOf (engine.lowPassFilters[2]), frameworkLowPass (48000.0, 2000.0f * 0.9948f, 1.26f)));
    EXPECT_TRUE (sameBits (coefficientsOf (engine.lowPassFilters[3]), frameworkLowPass (48000.0, 2000.0f * 1.0043f, 1.29f)));

    const auto before = coefficientsOf (engine.lowPassFilters[0]);
    engine.prepare ({ 0.0, 512, 2 });
    engine.setTargets ({ 50.0f, 1.0f, 5000.0f, 50.0f, 1.0f, 2000.0f, 0.0f });
    processBlock (engine, 2, 512);
    EXPECT_TRUE (sameBits (coefficientsOf (engine.lowPassFilters[0]), before));

    TubeSaturator slow;
    slow.prepare ({ 16000.0, 512, 2 });
    slow.setTargets ({ 50.0f, 1.0f, 9000.0f, 50.0f, 1.0f, 2000.0f, 0.0f });
    processBlock (slow, 2, 4096);
    const std::array<float, 5> passThrough { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_TRUE (sameBits (coefficientsOf (slow.lowPassFilters[0]), passThrough));
    EXPECT_TRUE (sameBits (coefficientsOf (slow.lowPassFilters[2]), frameworkLowPass (16000.0, 2000.0f * 0.9948f, 1.26f)));
}

// A target that is not a finite number is dropped; that smoother keeps its previous target while
// the others take their new ones.
TEST (EngineSafety, nonFiniteTargetsKeepThePreviousValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    TubeSaturator engine; // unprepared: targets take effect at once
    engine.setTargets ({ 40.0f, 2.0f, 5000.0f, 30.0f, 1.0f, 4000.0f, -6.0f });
    engine.setTargets ({ nan, 3.0f, inf, -inf, nan, 3000.0f, nan });
    processBlock (engine, 1, 1);

    EXPECT_EQ (engine.beautyAmount.getTargetValue(), 40.0f);
    EXPECT_EQ (engine.beautyShapeType.getTargetValue(), 3.0f);
    EXPECT_EQ (engine.beautyCutoff.getTargetValue(), 5000.0f);
    EXPECT_EQ (engine.beastAmount.getTargetValue(), 30.0f);
    EXPECT_EQ (engine.beastShapeType.getTargetValue(), 1.0f);
    EXPECT_EQ (engine.beastCutoff.getTargetValue(), 3000.0f);
    EXPECT_EQ (engine.outputGain.getTargetValue(), -6.0f);
}
