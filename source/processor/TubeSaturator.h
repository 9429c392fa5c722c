#pragma once

#include "ParameterFacts.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

// The whole signal path: input trim, the Beauty and Beast stages with their curves and optional
// low-passes, the output level and the soft clipper, run in place channel after channel.
//
// The output is computed one channel-sample at a time, with every smoother drawn from in a fixed
// order. Only work whose result cannot change is skipped, so each sample is bit for bit what the
// full computation gives: filter coefficients are recomputed only when a running filter's cutoff
// moved, the output gain only when the level moved, and while no smoother is ramping a block runs
// as a vectorised per-sample function (the smoothers' draws then return their targets and change
// nothing).
class TubeSaturator
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // The seven parameter values in their own units, in the order of the smoothers below. The
    // defaults are the parameters' defaults: the smoothers' initial values.
    struct Targets
    {
        float beautyAmount = parameter_facts::beauty.defaultValue;
        float beautyShapeType = parameter_facts::beautyType.defaultValue;
        float beautyCutoff = parameter_facts::beautyFilter.defaultValue;
        float beastAmount = parameter_facts::beast.defaultValue;
        float beastShapeType = parameter_facts::beastType.defaultValue;
        float beastCutoff = parameter_facts::beastFilter.defaultValue;
        float outputGain = parameter_facts::output.defaultValue;
    };

    TubeSaturator();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // Callable from any thread while process() runs: the values become the smoothers' targets at
    // the start of the next block (or the next prepare), never in the middle of one. A value that
    // is not finite is ignored and the previous one kept.
    void setTargets (const Targets& targets) noexcept;

    // The constructor starts every smoother at its initial value (Targets {}), with no ramp.
    float sampleRate = 44100.0f;
    Smoother beautyAmount;
    Smoother beautyShapeType;
    Smoother beautyCutoff;
    Smoother beastAmount;
    Smoother beastShapeType;
    Smoother beastCutoff;
    Smoother outputGain;
    std::array<juce::dsp::IIR::Filter<float>, 4> lowPassFilters;

private:
    // The cutoff draw and rate that a filter's present coefficients were designed from.
    struct FilterDesignKey
    {
        float cutoff = 0.0f, rate = 0.0f;
        bool valid = false;
    };

    std::array<Smoother*, 7> smoothersInOrder() noexcept;
    void takeUpPendingTargets() noexcept;
    bool anySmoothing() const noexcept;

    bool canDesignFilters() const noexcept;
    void designFilter (size_t index, float cutoff) noexcept;
    void ensureFilterDesign (size_t index, float cutoff) noexcept;
    void updateFilters() noexcept;
    float levelGain (float decibels) noexcept;

    void processChannel (const float* input, float* output, size_t numSamples, size_t channel) noexcept;
    float processRampingSample (float input, size_t channel) noexcept;
    void processSteady (float* data, size_t numSamples, size_t channel) noexcept;

    std::array<FilterDesignKey, 4> designKeys;
    float lastLevel = 0.0f, lastLevelGain = 1.0f;

    std::array<std::atomic<float>, 7> pendingTargets;
    std::atomic<uint32_t> pendingGeneration { 0 };
    uint32_t takenGeneration = 0;
};
