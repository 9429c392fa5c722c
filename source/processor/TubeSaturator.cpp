#include "TubeSaturator.h"

// Placeholder until the engine lands: passes audio through and keeps the hand-over working.

void TubeSaturator::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (spec.sampleRate);
    for (auto& f : lowPassFilters)
        f.reset();
}

void TubeSaturator::setTargets (const Targets& targets) noexcept
{
    const float values[] { targets.beautyAmount, targets.beautyShapeType, targets.beautyCutoff,
                           targets.beastAmount, targets.beastShapeType, targets.beastCutoff, targets.outputGain };
    for (size_t i = 0; i < pendingTargets.size(); ++i)
        pendingTargets[i].store (values[i], std::memory_order_relaxed);
    pendingGeneration.fetch_add (1, std::memory_order_release);
}

void TubeSaturator::takeUpPendingTargets() noexcept
{
    const auto generation = pendingGeneration.load (std::memory_order_acquire);
    if (generation == takenGeneration)
        return;
    takenGeneration = generation;
    Smoother* smoothers[] { &beautyAmount, &beautyShapeType, &beautyCutoff, &beastAmount, &beastShapeType, &beastCutoff, &outputGain };
    for (size_t i = 0; i < pendingTargets.size(); ++i)
        smoothers[i]->setTargetValue (pendingTargets[i].load (std::memory_order_relaxed));
}

void TubeSaturator::process (const juce::dsp::ProcessContextReplacing<float>&) noexcept
{
    takeUpPendingTargets();
}
