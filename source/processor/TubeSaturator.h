#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

// The whole signal path: input trim, the Beauty and Beast stages with their curves and optional
// low-passes, the output level and the soft clipper, run in place one channel-sample at a time.
class TubeSaturator
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // The seven parameter values in their own units, in the order of the smoothers below.
    struct Targets
    {
        float beautyAmount = 0.0f, beautyShapeType = 0.0f, beautyCutoff = 10000.0f;
        float beastAmount = 0.0f, beastShapeType = 0.0f, beastCutoff = 8000.0f;
        float outputGain = 0.0f;
    };

    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // Callable from any thread while process() runs: the values become the smoothers' targets at
    // the start of the next block (or the next prepare), never in the middle of one.
    void setTargets (const Targets& targets) noexcept;

    float sampleRate = 44100.0f;
    Smoother beautyAmount { 0.0f };
    Smoother beautyShapeType { 0.0f };
    Smoother beautyCutoff { 10000.0f };
    Smoother beastAmount { 0.0f };
    Smoother beastShapeType { 0.0f };
    Smoother beastCutoff { 8000.0f };
    Smoother outputGain { 0.0f };
    std::array<juce::dsp::IIR::Filter<float>, 4> lowPassFilters;

private:
    void takeUpPendingTargets() noexcept;

    std::array<std::atomic<float>, 7> pendingTargets { { 0.0f, 0.0f, 10000.0f, 0.0f, 0.0f, 8000.0f, 0.0f } };
    std::atomic<uint32_t> pendingGeneration { 0 };
    uint32_t takenGeneration = 0;
};
