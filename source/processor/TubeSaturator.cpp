/*
 * Runs the saturation chain per channel: input trim and pre-clip, a beauty stage that mixes the
 * signal with a driven, curved copy and has an optional low-pass, a beast stage built the same
 * way, then output level, cubic soft clip and trim. setTargets, called from any thread, writes
 * atomic pending slots and bumps a generation counter; process takes the values up as smoother
 * targets at the start of each block. While any smoother ramps, samples go one by one through
 * processRampingSample, which draws from the smoothers. The rest of the block goes to
 * processSteady, which uses the targets and picks per-curve passes from tables of functions, four
 * samples at a time under SSE2.
 */
#include "TubeSaturator.h"
#include "LowPassDesign.h"
#include "SameBits.h"
#include "SaturatorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace saturator_math
{
    namespace
    {
        // Evaluated when the library loads, so that the audio thread never runs a guarded
        // first-use initialisation.
        const FixedGains gainsAtLoad { juce::Decibels::decibelsToGain (1.2f), juce::Decibels::decibelsToGain (3.0f),
                                       juce::Decibels::decibelsToGain (6.0f), juce::Decibels::decibelsToGain (9.0f),
                                       juce::Decibels::decibelsToGain (-1.2f) };
    }

    const FixedGains& fixedGains() noexcept    { return gainsAtLoad; }
}

namespace
{
    using namespace saturator_math;

    // Per filter: the cutoff's frequency factor and the Q. Even channels use [0] and [2], odd
    // channels [1] and [3]; each takes its cutoff from its own draw of the sample.
    constexpr std::array<float, 4> frequencyFactors { 1.0065f, 0.9955f, 0.9948f, 1.0043f };
    constexpr std::array<float, 4> qualityFactors { 0.91f, 0.93f, 1.26f, 1.29f };

    constexpr int beautyFilterOff = static_cast<int> (parameter_facts::beautyFilterOff);
    constexpr int beastFilterOff = static_cast<int> (parameter_facts::beastFilterOff);

    // Gives the targets in the order of smoothersInOrder and pendingTargets; the three must agree
    // index by index, or a value would drive the wrong smoother.
    std::array<float, 7> inSmootherOrder (const TubeSaturator::Targets& t) noexcept
    {
        return { t.beautyAmount, t.beautyShapeType, t.beautyCutoff, t.beastAmount, t.beastShapeType, t.beastCutoff, t.outputGain };
    }

    // What a block needs while no smoother ramps: every draw then returns its target.
    struct SteadySettings
    {
        // beautyDrive and beastDrive are the fixed drive gain times the stage's 0-to-1 amount,
        // computed once per block.
        float inputGain, beautyPreGain, beautyDrive, beautyAmount;
        float beastPreGain, beastDrive, beastAmount;
        float level, outputTrim;
    };

    template <typename Lane, int beautyCurve>
    forcedinline typename Lane::Float beautyStage (typename Lane::Float in, const SteadySettings& s) noexcept
    {
        const auto B = inputStage<Lane> (in, s.inputGain);
        // Keeps processRampingSample's operand order, (drive * amount) * B, so with equal targets
        // both paths give the same bits for the unfiltered stage.
        return mix<Lane> (B, shapeBeauty<Lane, beautyCurve> (s.beautyDrive * B, s.beautyPreGain), s.beautyAmount);
    }

    template <typename Lane, int beastCurve>
    forcedinline typename Lane::Float beastStage (typename Lane::Float f, const SteadySettings& s) noexcept
    {
        return mix<Lane> (f, shapeBeast<Lane, beastCurve> (s.beastDrive * f, s.beastPreGain), s.beastAmount);
    }

    // Applies a per-sample function to a stretch of samples, four at a time where SSE2 is there
    // and one at a time for the rest; both lane types give the same bits.
    template <typename Function>
    void forEachSample (const float* in, float* out, size_t numSamples, Function&& function) noexcept
    {
        size_t i = 0;
       #if FERROGLINT_SATURATOR_SSE2
        // Whole groups of four go through the vector lane and the scalar loop takes the remainder;
        // for example, 10 samples run as two vector steps and two scalar ones.
        for (; i + 4 <= numSamples; i += 4)
            _mm_storeu_ps (out + i, function (Sse2 {}, _mm_loadu_ps (in + i)));
       #endif
        for (; i < numSamples; ++i)
            out[i] = function (Scalar {}, in[i]);
    }

    //==============================================================================================
    // The passes of a block in which no smoother ramps. The curves are fixed at compile time, so
    // each pass is a branch-free per-sample function.
    using InPlacePass = void (*) (float*, size_t, const SteadySettings&) noexcept;
    using ShapePass = void (*) (const float*, float*, size_t, float) noexcept;

    // Used only when neither low-pass runs: all stages fuse into one loop per sample, with no
    // intermediate pass over the buffer.
    template <int beautyCurve, int beastCurve>
    void wholeChain (float* data, size_t numSamples, const SteadySettings& s) noexcept
    {
        forEachSample (data, data, numSamples, [&s] (auto lane, auto x)
        {
            using Lane = decltype (lane);
            const auto f = beautyStage<Lane, beautyCurve> (x, s);
            return outputStage<Lane> (beastStage<Lane, beastCurve> (f, s), s.level, s.outputTrim);
        });
    }

    template <int beautyCurve>
    void beautyPass (float* data, size_t numSamples, const SteadySettings& s) noexcept
    {
        forEachSample (data, data, numSamples, [&s] (auto lane, auto x) { return beautyStage<decltype (lane), beautyCurve> (x, s); });
    }

    template <int beastCurve>
    void beastPass (float* data, size_t numSamples, const SteadySettings& s) noexcept
    {
        forEachSample (data, data, numSamples, [&s] (auto lane, auto x) { return beastStage<decltype (lane), beastCurve> (x, s); });
    }

    void outputPass (float* data, size_t numSamples, const SteadySettings& s) noexcept
    {
        forEachSample (data, data, numSamples, [&s] (auto lane, auto x) { return outputStage<decltype (lane)> (x, s.level, s.outputTrim); });
    }

    template <int curve>
    void beautyShapePass (const float* in, float* out, size_t numSamples, float preGain) noexcept
    {
        forEachSample (in, out, numSamples, [preGain] (auto lane, auto x) { return shapeBeauty<decltype (lane), curve> (x, preGain); });
    }

    template <int curve>
    void beastShapePass (const float* in, float* out, size_t numSamples, float preGain) noexcept
    {
        forEachSample (in, out, numSamples, [preGain] (auto lane, auto x) { return shapeBeast<decltype (lane), curve> (x, preGain); });
    }

    template <int beautyCurve>
    constexpr std::array<InPlacePass, 5> wholeChainRow() noexcept
    {
        return { wholeChain<beautyCurve, 0>, wholeChain<beautyCurve, 1>, wholeChain<beautyCurve, 2>,
                 wholeChain<beautyCurve, 3>, wholeChain<beautyCurve, 4> };
    }

    // Indexed [beauty curve][beast curve]; curveIndex only yields 0 to 4, so every lookup stays
    // inside the tables.
    constexpr std::array<std::array<InPlacePass, 5>, 5> wholeChainPasses { wholeChainRow<0>(), wholeChainRow<1>(), wholeChainRow<2>(),
                                                                           wholeChainRow<3>(), wholeChainRow<4>() };
    constexpr std::array<InPlacePass, 5> beautyPasses { beautyPass<0>, beautyPass<1>, beautyPass<2>, beautyPass<3>, beautyPass<4> };
    constexpr std::array<InPlacePass, 5> beastPasses { beastPass<0>, beastPass<1>, beastPass<2>, beastPass<3>, beastPass<4> };
    constexpr std::array<ShapePass, 5> beautyShapePasses { beautyShapePass<0>, beautyShapePass<1>, beautyShapePass<2>,
                                                           beautyShapePass<3>, beautyShapePass<4> };
    constexpr std::array<ShapePass, 5> beastShapePasses { beastShapePass<0>, beastShapePass<1>, beastShapePass<2>,
                                                          beastShapePass<3>, beastShapePass<4> };

    // A low-pass over a stretch of samples: curve in front (vectorised), then the recursion, then
    // the clamp; the filter is the engine's own, so its state carries on from sample to sample.
    void runLowPass (juce::dsp::IIR::Filter<float>& filter, ShapePass shape, float preGain,
                     float* data, size_t numSamples) noexcept
    {
        // Works through a stack buffer of 256 shaped samples, so the curve can run vectorised
        // while the filter recursion stays sequential; 600 samples go as 256, 256 and 88.
        constexpr size_t chunk = 256;
        float shaped[chunk];

        for (size_t start = 0; start < numSamples; start += chunk)
        {
            const auto length = std::min (chunk, numSamples - start);
            auto* block = data + start;
            shape (block, shaped, length, preGain);

            for (size_t i = 0; i < length; ++i)
                block[i] = Scalar::clampUnit (filter.processSample (shaped[i]));
        }
    }
}

//==================================================================================================
TubeSaturator::TubeSaturator()
{
    // Smoothers and pending slots start at the values of Targets {}, so a block before any
    // setTargets runs on those values.
    const auto initialValues = inSmootherOrder (Targets {});
    const auto smoothers = smoothersInOrder();

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        smoothers[i]->setCurrentAndTargetValue (initialValues[i]);
        pendingTargets[i].store (initialValues[i], std::memory_order_relaxed);
    }

    // Give every filter its second-order layout up front (a pass-through until its first design),
    // so that new coefficients are later copied in place: nothing is allocated on the audio thread.
    for (auto& filter : lowPassFilters)
    {
        *filter.coefficients = std::array<float, 6> { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        filter.reset();
    }
}

void TubeSaturator::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Takes pending values up before updateFilters below draws the cutoffs from the smoothers.
    takeUpPendingTargets();

    sampleRate = static_cast<float> (spec.sampleRate);

    for (auto& filter : lowPassFilters)
        filter.reset();

    // Designs all four filters at the new rate regardless of designKeys; with a rate that
    // canDesignFilters rejects, the old coefficients stay.
    updateFilters();

    // A rate of 0 or below (or not a number at all) leaves the smoothers as they are.
    if (! (sampleRate > 0.0f))
        return;

    // floor (rate * 0.02f) in double precision; a rate too large for the count is capped rather
    // than overflowing the conversion.
    const auto steps = std::floor (static_cast<double> (sampleRate) * static_cast<double> (0.02f));
    // At 48000 Hz, 0.02f lies just under 0.02, so the product is 959.99998 and the ramp is 959
    // steps.
    const auto rampLength = steps < static_cast<double> (std::numeric_limits<int>::max())
                              ? static_cast<int> (steps)
                              : std::numeric_limits<int>::max();

    // Every smoother back at its initial value, which is the parameter's default.
    const auto initialValues = inSmootherOrder (Targets {});
    const auto smoothers = smoothersInOrder();

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        // reset with a step count also sets the current value to the target, so the smoothers jump
        // to the defaults rather than ramp; the processor's prepareToPlay then sends the real
        // values through setTargets.
        smoothers[i]->setTargetValue (initialValues[i]);
        smoothers[i]->reset (rampLength);
    }
}

void TubeSaturator::setTargets (const Targets& targets) noexcept
{
    const auto values = inSmootherOrder (targets);
    // A value that is not finite is skipped, and its slot keeps the last finite one.
    for (size_t i = 0; i < pendingTargets.size(); ++i)
        if (std::isfinite (values[i]))
            pendingTargets[i].store (values[i], std::memory_order_relaxed);

    // The release increment publishes the stores above. A block that reads the slots during a
    // write may take a mix of old and new values, but this increment then differs from the
    // generation it took, so the next block takes them up again.
    pendingGeneration.fetch_add (1, std::memory_order_release);
}

void TubeSaturator::takeUpPendingTargets() noexcept
{
    // Called from process and prepare; an unchanged generation means no setTargets since the last
    // take-up, so the slots are not read.
    const auto generation = pendingGeneration.load (std::memory_order_acquire);
    if (generation == takenGeneration)
        return;

    takenGeneration = generation;
    const auto smoothers = smoothersInOrder();
    for (size_t i = 0; i < pendingTargets.size(); ++i)
        smoothers[i]->setTargetValue (pendingTargets[i].load (std::memory_order_relaxed));
}

std::array<TubeSaturator::Smoother*, 7> TubeSaturator::smoothersInOrder() noexcept
{
    return { &beautyAmount, &beautyShapeType, &beautyCutoff, &beastAmount, &beastShapeType, &beastCutoff, &outputGain };
}

bool TubeSaturator::anySmoothing() const noexcept
{
    // True while any ramp has steps left; processChannel checks it before each ramping sample.
    return beautyAmount.isSmoothing() || beautyShapeType.isSmoothing() || beautyCutoff.isSmoothing()
        || beastAmount.isSmoothing() || beastShapeType.isSmoothing() || beastCutoff.isSmoothing()
        || outputGain.isSmoothing();
}

//==================================================================================================
bool TubeSaturator::canDesignFilters() const noexcept
{
    // Filters are never designed from a rate of 0 or below, or one that is not finite: they keep
    // the coefficients they had.
    return sampleRate > 0.0f && std::isfinite (sampleRate);
}

void TubeSaturator::designFilter (size_t index, float cutoff) noexcept
{
    // Scales the cutoff by this filter's factor and uses its own Q; for example, filter 0 at a
    // cutoff of 1000 is designed at about 1006.5.
    const auto design = LowPassDesign::makeSafeLowPass (static_cast<double> (sampleRate),
                                                         cutoff * frequencyFactors[index], qualityFactors[index]);
    auto& target = lowPassFilters[index].coefficients->coefficients;

    // The design's five values go in as b0, b1, b2, a1, a2 of the normalised layout, copied in
    // place so nothing is allocated.
    if (target.size() == 5)
        std::copy (design.coefficients.begin(), design.coefficients.end(), target.begin());
    else // only if someone swapped the layout made by the constructor
        *lowPassFilters[index].coefficients = std::array<float, 6> { design.coefficients[0], design.coefficients[1],
                                                                     design.coefficients[2], 1.0f,
                                                                     design.coefficients[3], design.coefficients[4] };

    // The key holds the unscaled cutoff and the rate, the values ensureFilterDesign compares
    // against.
    designKeys[index] = { cutoff, sampleRate, true };
}

void TubeSaturator::ensureFilterDesign (size_t index, float cutoff) noexcept
{
    if (! canDesignFilters())
        return;

    const auto& key = designKeys[index];
    // Compares bits: a NaN cutoff matches itself and is not redesigned each sample, while 0 and -0
    // count as different.
    if (key.valid && sameBits (key.cutoff, cutoff) && sameBits (key.rate, sampleRate))
        return;

    designFilter (index, cutoff);
}

void TubeSaturator::updateFilters() noexcept
{
    // Two draws from each cutoff smoother, even filter first, advance any ramp by two steps, as a
    // ramping sample's filter-update draws do.
    const float cutoffs[] { beautyCutoff.getNextValue(), beautyCutoff.getNextValue(),
                            beastCutoff.getNextValue(), beastCutoff.getNextValue() };

    if (canDesignFilters())
        for (size_t i = 0; i < 4; ++i)
            designFilter (i, cutoffs[i]);
}

float TubeSaturator::levelGain (float decibels) noexcept
{
    // Recomputes the gain only when the level's bits change, so a steady output level costs one
    // decibelsToGain; for example, -6 dB gives about 0.501.
    if (! sameBits (decibels, lastLevel))
    {
        lastLevel = decibels;
        lastLevelGain = juce::Decibels::decibelsToGain (decibels);
    }
    return lastLevelGain;
}

//==================================================================================================
void TubeSaturator::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // Targets change only here, at block starts, so a new value lands on a block boundary.
    takeUpPendingTargets();

    const auto& inputBlock = context.getInputBlock();
    auto& outputBlock = context.getOutputBlock();
    const auto numChannels = outputBlock.getNumChannels();
    const auto numSamples = outputBlock.getNumSamples();

    // An empty block returns before any smoother is drawn, though pending targets were already
    // taken up.
    if (numSamples == 0)
        return;

    // The smoothers and the level cache are shared by all channels, so draws made for one channel
    // advance the ramp that the next channel continues from.
    for (size_t channel = 0; channel < numChannels; ++channel)
        processChannel (inputBlock.getChannelPointer (channel), outputBlock.getChannelPointer (channel), numSamples, channel);
}

void TubeSaturator::processChannel (const float* input, float* output, size_t numSamples, size_t channel) noexcept
{
    // Out-of-place contexts are copied first, so everything below works in place on the output.
    if (input != output)
        std::copy (input, input + numSamples, output);

    size_t n = 0;
    // Processes ramping samples one by one until no smoother has steps left, then the remainder in
    // one steady call; a ramp ending after 100 of 512 samples leaves 412 steady.
    for (; n < numSamples && anySmoothing(); ++n)
        output[n] = processRampingSample (output[n], channel);

    if (n < numSamples)
        processSteady (output + n, numSamples - n, channel);
}

float TubeSaturator::processRampingSample (float input, size_t channel) noexcept
{
    const auto& gains = fixedGains();
    const auto parity = channel % 2;

    // The filter update's draws: one per filter, even filter first.
    const float beautyCutoffs[] { beautyCutoff.getNextValue(), beautyCutoff.getNextValue() };
    // With these draws and the one inside filterRuns below, each cutoff smoother steps three times
    // per sample, and a shape-type smoother twice when its filter runs. Every getNextValue call
    // advances a ramp, so changing the count or order of draws changes the ramp's speed and the
    // output bits.
    const float beastCutoffs[] { beastCutoff.getNextValue(), beastCutoff.getNextValue() };

    const float B = inputStage<Scalar> (input, gains.input);
    // Amounts are divided by 100 into the mix's 0-to-1 range; for example, 50 gives 0.5.
    const float a = beautyAmount.getNextValue() / 100.0f;
    const float b = beastAmount.getNextValue() / 100.0f;

    float f = mix<Scalar> (B, shapeBeautyAny (curveIndex (beautyShapeType.getNextValue()), (gains.drive * a) * B, gains.beautyPre), a);

    if (filterRuns (beautyCutoff.getNextValue(), beautyFilterOff))
    {
        // Redesigns whenever the drawn cutoff's bits differ from the filter's last design, so a
        // cutoff that moves each sample means a new design each sample.
        ensureFilterDesign (parity, beautyCutoffs[parity]);
        const float shaped = shapeBeautyAny (curveIndex (beautyShapeType.getNextValue()), f, gains.beautyPre);
        f = Scalar::clampUnit (lowPassFilters[parity].processSample (shaped));
    }

    float e = mix<Scalar> (f, shapeBeastAny (curveIndex (beastShapeType.getNextValue()), (gains.drive * b) * f, gains.beastPre), b);

    if (filterRuns (beastCutoff.getNextValue(), beastFilterOff))
    {
        ensureFilterDesign (2 + parity, beastCutoffs[parity]);
        const float shaped = shapeBeastAny (curveIndex (beastShapeType.getNextValue()), e, gains.beastPre);
        e = Scalar::clampUnit (lowPassFilters[2 + parity].processSample (shaped));
    }

    return outputStage<Scalar> (e, levelGain (outputGain.getNextValue()), gains.output);
}

void TubeSaturator::processSteady (float* data, size_t numSamples, size_t channel) noexcept
{
    const auto& gains = fixedGains();
    const auto parity = channel % 2;

    // No smoother ramps here, so targets are read directly and nothing is drawn or advanced.
    const float a = beautyAmount.getTargetValue() / 100.0f;
    const float b = beastAmount.getTargetValue() / 100.0f;
    const SteadySettings settings { gains.input, gains.beautyPre, gains.drive * a, a,
                                    gains.beastPre, gains.drive * b, b,
                                    levelGain (outputGain.getTargetValue()), gains.output };

    const auto beautyCurve = static_cast<size_t> (curveIndex (beautyShapeType.getTargetValue()));
    const auto beastCurve = static_cast<size_t> (curveIndex (beastShapeType.getTargetValue()));
    const bool beautyFilterRuns = filterRuns (beautyCutoff.getTargetValue(), beautyFilterOff);
    const bool beastFilterRuns = filterRuns (beastCutoff.getTargetValue(), beastFilterOff);

    // With no filter running, the fused chain does one loop; otherwise separate passes, in the
    // ramping path's order, leave each filter recursion scalar between vectorised passes.
    if (! beautyFilterRuns && ! beastFilterRuns)
    {
        wholeChainPasses[beautyCurve][beastCurve] (data, numSamples, settings);
        return;
    }

    beautyPasses[beautyCurve] (data, numSamples, settings);

    if (beautyFilterRuns)
    {
        // With the target fixed, this redesigns only when the target's bits differ from the
        // filter's last design.
        ensureFilterDesign (parity, beautyCutoff.getTargetValue());
        runLowPass (lowPassFilters[parity], beautyShapePasses[beautyCurve], gains.beautyPre, data, numSamples);
    }

    beastPasses[beastCurve] (data, numSamples, settings);

    if (beastFilterRuns)
    {
        ensureFilterDesign (2 + parity, beastCutoff.getTargetValue());
        runLowPass (lowPassFilters[2 + parity], beastShapePasses[beastCurve], gains.beastPre, data, numSamples);
    }

    outputPass (data, numSamples, settings);
}
