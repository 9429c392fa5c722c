#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

// Second-order low-pass coefficients, normalised (a0 = 1) and stored as the IIR filter keeps them:
// b0, b1, b2, a1, a2. The values are those of juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass,
// computed with the same single-precision operations, but without the heap object that
// Coefficients::makeLowPass would make, so that they can be computed on the audio thread.
struct LowPassDesign
{
    std::array<float, 5> coefficients { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    static LowPassDesign passThrough() noexcept    { return {}; }

    static LowPassDesign makeLowPass (double sampleRate, float frequency, float q) noexcept
    {
        const auto n = 1 / std::tan (juce::MathConstants<float>::pi * frequency / static_cast<float> (sampleRate));
        const auto nSquared = n * n;
        const auto invQ = 1 / q;
        const auto c1 = 1 / (1 + invQ * n + nSquared);
        return { { c1, c1 * 2, c1, c1 * 2 * (1 - nSquared), c1 * (1 - invQ * n + nSquared) } };
    }

    // Whether the recursion decays: both poles strictly inside the unit circle (the stability
    // triangle of z^2 + a1 z + a2), judged on the float values the filter will use. NaN fails.
    bool isStable() const noexcept
    {
        const auto a1 = coefficients[3], a2 = coefficients[4];
        return std::abs (a2) < 1.0f && std::abs (a1) < 1.0f + a2
            && std::isfinite (coefficients[0]) && std::isfinite (coefficients[1]) && std::isfinite (coefficients[2]);
    }

    // The design the engine runs. Where the cutoff reaches half the sample rate the bilinear
    // low-pass stops being a low-pass at that cutoff: up to the sample rate its poles leave the
    // unit circle (the output runs off to infinity, then NaN), and beyond it the tangent wraps
    // round and yields a stable filter at an aliased, far lower cutoff. There the filter passes
    // its input unchanged instead, as a low-pass at or above Nyquist would leave a sampled signal.
    // Below half the rate the exact coefficients are kept whenever they are stable.
    static LowPassDesign makeSafeLowPass (double sampleRate, float frequency, float q) noexcept
    {
        if (! (static_cast<double> (frequency) < sampleRate * 0.5))
            return passThrough();

        const auto design = makeLowPass (sampleRate, frequency, q);
        return design.isStable() ? design : passThrough();
    }
};
