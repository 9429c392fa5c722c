/*
 * Computes the saturation chain one sample at a time: input trim and asymmetric clip, a beauty
 * blend with its shaper, an optional beauty low-pass, a beast blend with its shaper, an optional
 * beast low-pass, then output gain and a soft clip. prepare must run first to set the rate, clear
 * and design the four filters, and restart the smoothers at their defaults. setTargets then moves
 * targets, and process walks the channels one after another. The smoothers are shared, so channel
 * 1 sees the values channel 0 left behind. Each stage advances its own smoothers, so the number of
 * getNextValue calls per sample shapes the result.
 */
#pragma once

#include "processor/ParameterFacts.h"
#include "processor/TubeSaturator.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace reference
{
// It shares the parameters' defaults and off positions with the engine (they are facts of the
// parameters, pinned by the parameter layout tests), never the engine's arithmetic.
namespace facts = parameter_facts;

// The saturation engine written out step by step, the slow way: every channel-sample builds four
// fresh coefficient sets on the heap and copies them into the filters, every fixed gain is
// recomputed per channel, and every weighting is a double constant times an operand cast to double,
// each cast written out. It is the yardstick that the optimised TubeSaturator must match bit for
// bit, and the benchmark's baseline.
//
// Targets are applied at once (no hand-over between threads), so drive it from one thread only.
// It does nothing to protect itself from hostile input (sample rates the filter design cannot
// take, NaNs): it runs every step unguarded.
class LiteralSaturator
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        // The rate is narrowed to float, and every later design widens it back from this float.
        sampleRate = (float) spec.sampleRate;
        resetFilters();
        updateFilters();

        // A rate that is not above zero, NaN included, leaves the smoothers as they were.
        if (! (sampleRate > 0.0f))
            return;

        restartSmoothers();
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        const auto& inputBlock = context.getInputBlock();
        auto& outputBlock = context.getOutputBlock();
        const auto numChannels = outputBlock.getNumChannels();
        const auto numSamples = outputBlock.getNumSamples();

        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            // Skipping empty channels also skips the rebuild of the gains.
            if (numSamples == 0)
                continue;

            gains = FixedGains {};

            const auto* input = inputBlock.getChannelPointer (channel);
            auto* output = outputBlock.getChannelPointer (channel);

            // Samples go in order because every call advances the smoothers and the filter state.
            for (size_t n = 0; n < numSamples; ++n)
                output[n] = processSample (input[n], channel);
        }
    }

    void setTargets (const TubeSaturator::Targets& targets)
    {
        // Only targets are set; the ramp length comes from restartSmoother.
        beautyAmount.setTargetValue (targets.beautyAmount);
        beautyShapeType.setTargetValue (targets.beautyShapeType);
        beautyCutoff.setTargetValue (targets.beautyCutoff);
        beastAmount.setTargetValue (targets.beastAmount);
        beastShapeType.setTargetValue (targets.beastShapeType);
        beastCutoff.setTargetValue (targets.beastCutoff);
        outputGain.setTargetValue (targets.outputGain);
    }

    // Each smoother starts at its parameter's default.
    float sampleRate = 44100.0f;
    Smoother beautyAmount { facts::beauty.defaultValue };
    Smoother beautyShapeType { facts::beautyType.defaultValue };
    Smoother beautyCutoff { facts::beautyFilter.defaultValue };
    Smoother beastAmount { facts::beast.defaultValue };
    Smoother beastShapeType { facts::beastType.defaultValue };
    Smoother beastCutoff { facts::beastFilter.defaultValue };
    Smoother outputGain { facts::output.defaultValue };
    // Filters 0 and 1 serve the beauty stage for even and odd channels, and 2 and 3 serve the
    // beast stage; channel % 2 picks one, so channels 0 and 2 share filter state.
    std::array<juce::dsp::IIR::Filter<float>, 4> lowPassFilters;

private:
    // Each is decibelsToGain of a level, i.e. powf (10, level * 0.05f), all in single precision.
    struct FixedGains
    {
        // For example, 6 dB gives 10^0.3, about 1.995, and -1.2 dB gives about 0.871.
        float inputTrim = juce::Decibels::decibelsToGain (1.2f);
        float beautyPreGain = juce::Decibels::decibelsToGain (3.0f);
        float drive = juce::Decibels::decibelsToGain (6.0f);
        float beastPreGain = juce::Decibels::decibelsToGain (9.0f);
        float outputTrim = juce::Decibels::decibelsToGain (-1.2f);
    };

    static float clamp (float value) { return juce::jlimit (-1.0f, 1.0f, value); }
    // Truncation runs toward zero, so a shape type ramping from 0 to 2 passes through case 1, and
    // 2.9 still selects case 2.
    static int truncate (float value) { return static_cast<int> (value); }

    //==============================================================================================
    void resetFilters()
    {
        for (auto& filter : lowPassFilters)
            filter.reset();
    }

    // reset takes the ramp length in whole steps; at 44100 Hz the product is just under 882
    // because 0.02f lies slightly below 0.02, so the ramp is 881 steps.
    static void restartSmoother (Smoother& smoother, float initialValue, float rate)
    {
        smoother.setTargetValue (initialValue);
        smoother.reset (rate, 0.02f); // both widened: floor (double (rate) * double (0.02f))
    }

    void restartSmoothers()
    {
        restartSmoother (beautyAmount, facts::beauty.defaultValue, sampleRate);
        restartSmoother (beautyShapeType, facts::beautyType.defaultValue, sampleRate);
        restartSmoother (beautyCutoff, facts::beautyFilter.defaultValue, sampleRate);
        restartSmoother (beastAmount, facts::beast.defaultValue, sampleRate);
        restartSmoother (beastShapeType, facts::beastType.defaultValue, sampleRate);
        restartSmoother (beastCutoff, facts::beastFilter.defaultValue, sampleRate);
        restartSmoother (outputGain, facts::output.defaultValue, sampleRate);
    }

    //==============================================================================================
    void updateFilters()
    {
        const auto rate = (double) sampleRate;

        // Each getNextValue advances the cutoff smoother, so the odd-channel filter is designed
        // from a value one step further along than the even one. The results are copied into each
        // filter's existing coefficient object.
        const Coefficients::Ptr beautyEven = Coefficients::makeLowPass (rate, beautyCutoff.getNextValue() * 1.0065f, 0.91f);
        const Coefficients::Ptr beautyOdd = Coefficients::makeLowPass (rate, beautyCutoff.getNextValue() * 0.9955f, 0.93f);
        *lowPassFilters[0].coefficients = *beautyEven;
        *lowPassFilters[1].coefficients = *beautyOdd;

        const Coefficients::Ptr beastEven = Coefficients::makeLowPass (rate, beastCutoff.getNextValue() * 0.9948f, 1.26f);
        const Coefficients::Ptr beastOdd = Coefficients::makeLowPass (rate, beastCutoff.getNextValue() * 1.0043f, 1.29f);
        *lowPassFilters[2].coefficients = *beastEven;
        *lowPassFilters[3].coefficients = *beastOdd;
    }

    //==============================================================================================
    float shapeBeauty (float x)
    {
        const float u = x * gains.beautyPreGain;
        const float s = u * u;
        // p is 2u for positive u and 0 for negative u. With u = 0.5, s = 0.25, p = 1 and q = 0.75,
        // the default case gives 0.1·0.75 + 0.9·1 = 0.975, and case 1 gives 0.775.
        const float p = std::abs (u) + u;
        const float q = u + s;

        switch (truncate (beautyShapeType.getNextValue()))
        {
            case 1:
                return (float) (0.9 * (double) q + 0.1 * (double) p);

            case 2:
            {
                const float twoSPlusU = (s + s) + u;
                return (float) (0.8 * (double) twoSPlusU + 0.2 * (double) p);
            }

            case 3:
            {
                const float threeS = 3.0f * s;
                return (float) (0.3 * ((double) threeS + 0.8 * (double) u) + 0.7 * (double) p);
            }

            case 4:
            {
                const float cubePlusU = s * u + u;
                return (float) ((0.1 * (double) q + 0.8 * (double) p) + 0.1 * (double) cubePlusU);
            }

            default:
                return (float) (0.1 * (double) q + 0.9 * (double) p);
        }
    }

    float shapeBeast (float x)
    {
        const float v = gains.beastPreGain * x;
        const float s = v * v;
        // A rational function of v in odd powers, plus v itself; it is zero when v is zero.
        const float th = v * (((s + 378.0f) * s + 17325.0f) * s + 135135.0f)
                             / (((28.0f * s + 3150.0f) * s + 62370.0f) * s + 135135.0f)
                         + v;
        const float c = s * v + v;
        const float q = v + s;

        switch (truncate (beastShapeType.getNextValue()))
        {
            // The weights need not sum to one: case 3 sums to 1.3, and case 4 adds a term in q.
            case 1:  return (float) (0.1 * (double) c + 0.9 * (double) th);
            case 2:  return (float) (0.9 * (double) c + 0.1 * (double) th);
            case 3:  return (float) (0.6 * (double) c + 0.7 * (double) th);
            case 4:  return (float) ((0.6 * (double) c + 0.5 * (double) th) + 0.2 * (double) q);
            default: return th;
        }
    }

    //==============================================================================================
    float inputStage (float in) const
    {
        const float x = gains.inputTrim * in;
        const float w = clamp (x);
        // Adds a tenth of |w|, so 0.5 becomes 0.55 while -0.5 becomes -0.45. The outer clamp is
        // needed because w = 1 would give 1.1.
        return clamp ((float) (0.1 * (double) std::abs (w) + (double) w));
    }

    float beautyStage (float B, float a)
    {
        // The amount scales both the drive into the shaper and the blend: a = 0 passes B through
        // clamped, and a = 1 returns the shaped signal alone.
        const float L = shapeBeauty ((gains.drive * a) * B);
        return clamp ((1.0f - a) * B + L * a);
    }

    float beautyLowPass (float f, size_t channel)
    {
        // The filter runs only below the off position, and it filters a second pass through
        // shapeBeauty. That pass advances beautyShapeType again, and this comparison advances
        // beautyCutoff a third time in the sample.
        if (truncate (beautyCutoff.getNextValue()) < truncate (facts::beautyFilterOff))
            return clamp (lowPassFilters[channel % 2].processSample (shapeBeauty (f)));

        return f;
    }

    float beastStage (float f, float b)
    {
        const float S = shapeBeast ((gains.drive * b) * f);
        return clamp ((1.0f - b) * f + S * b);
    }

    float beastLowPass (float e, size_t channel)
    {
        // The same scheme as the beauty low-pass, using filters 2 and 3 and a second beast shaping
        // pass.
        if (truncate (beastCutoff.getNextValue()) < truncate (facts::beastFilterOff))
            return clamp (lowPassFilters[2 + channel % 2].processSample (shapeBeast (e)));

        return e;
    }

    float outputLevel()
    {
        // The smoother ramps in decibels, and the gain is converted every sample, so the ramp is
        // linear in dB.
        const float d = outputGain.getNextValue();
        return juce::Decibels::decibelsToGain (d);
    }

    float softClip (float e, float g) const
    {
        const float y = clamp (g * e);
        // The cubic 1.5y - 0.5y³ maps 1 to 1 and 0.5 to 0.6875, and flattens toward the clamp.
        const float z = (float) (1.5 * (double) y - ((0.5 * (double) y) * (double) y) * (double) y);
        return gains.outputTrim * clamp (z);
    }

    float processSample (float in, size_t channel)
    {
        // The filters are redesigned before the stages, and this fixed order of smoother reads is
        // what a matching engine has to follow.
        updateFilters();
        const float B = inputStage (in);
        const float a = beautyAmount.getNextValue() / 100.0f;
        const float b = beastAmount.getNextValue() / 100.0f;
        float f = beautyStage (B, a);
        f = beautyLowPass (f, channel);
        float e = beastStage (f, b);
        e = beastLowPass (e, channel);
        const float g = outputLevel();
        return softClip (e, g);
    }

    FixedGains gains;
};

} // namespace reference
