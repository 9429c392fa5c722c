#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/ParameterLists.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

// Hosts save and restore on their own threads (AAX on any thread) while the audio thread keeps
// processing, since neither wrapper takes the callback lock around the state calls. Run under
// ThreadSanitizer this shows the hand-over free of data races; in any build it shows the engine
// ending up on the last restored values.

namespace
{
    constexpr auto ids = test_support::parameterIds;

    juce::MemoryBlock stateWith (const std::array<float, 7>& values)
    {
        KorvaneAudioProcessor source;
        for (size_t i = 0; i < ids.size(); ++i)
        {
            auto* parameter = source.apvts.getParameter (ids[i]);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[i]));
        }
        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }
}

TEST (StateThreading, saveAndRestoreOnOtherThreadsWhileAudioRuns)
{
    constexpr std::array<float, 7> first { 50.0f, 3.0f, 2000.0f, 25.0f, 2.0f, 1500.0f, -12.0f };
    constexpr std::array<float, 7> second { 80.0f, 1.0f, 600.0f, 70.0f, 4.0f, 3000.0f, -3.0f };
    const auto firstState = stateWith (first);
    const auto secondState = stateWith (second);

    KorvaneAudioProcessor processor;
    constexpr int blockSize = 128;
    processor.setPlayConfigDetails (2, 2, 44100.0, blockSize);
    processor.prepareToPlay (44100.0, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocksProcessed { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int n = 0; running.load() || n < 50; ++n)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (n * blockSize + i)));
            processor.processBlock (buffer, midi);
            blocksProcessed.fetch_add (1);
        }
    });

    std::vector<std::thread> savers;
    for (int s = 0; s < 2; ++s)
        savers.emplace_back ([&]
        {
            for (int i = 0; i < 200; ++i)
            {
                juce::MemoryBlock block;
                processor.getStateInformation (block);
                EXPECT_GT (block.getSize(), 9u);
            }
        });

    std::thread restorer ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            const auto& state = (i % 2 == 0) ? firstState : secondState;
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
        processor.setStateInformation (secondState.getData(), (int) secondState.getSize());
    });

    restorer.join();
    for (auto& saver : savers)
        saver.join();
    running = false;
    audio.join();
    EXPECT_GT (blocksProcessed.load(), 0);

    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ (processor.apvts.getRawParameterValue (ids[i])->load(), second[i]) << ids[i];

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (saved, secondState);

    // Afterwards the engine finishes its ramps (881 draws at 44100 Hz; a cutoff draws three times
    // per channel-sample and a curve number up to twice) and holds the restored values.
    juce::AudioBuffer<float> buffer (2, 1024);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);

    auto& engine = processor.saturator;
    const TubeSaturator::Smoother* smoothers[] { &engine.beautyAmount, &engine.beautyShapeType, &engine.beautyCutoff,
                                                 &engine.beastAmount, &engine.beastShapeType, &engine.beastCutoff, &engine.outputGain };
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_FALSE (smoothers[i]->isSmoothing()) << ids[i];
        EXPECT_EQ (smoothers[i]->getCurrentValue(), second[i]) << ids[i];
    }
}
