#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"

#include <atomic>
#include <thread>

// Parameters change on several threads at once while the audio thread processes: the editor on
// the message thread, the host's own controls on its user-interface thread, and automation on the
// audio thread itself. Run under ThreadSanitizer these tests prove the hand-over race-free; in
// every build they check that no change is lost.

using namespace processor_test;

namespace
{
    // A host control moving a parameter as the editor or a host does: inside a change gesture.
    void moveParameter (KorvaneAudioProcessor& processor, int index, float normalisedValue)
    {
        auto& p = parameter (processor, index);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalisedValue);
        p.endChangeGesture();
    }

    float sweep (long step, int index, float rate)
    {
        return std::fmod (rate * (float) step + 0.113f * (float) index, 1.0f);
    }

    void expectSettledOn (KorvaneAudioProcessor& processor, const std::array<float, 7>& values)
    {
        auto smoothers = smoothersOf (processor.saturator);
        for (size_t i = 0; i < 7; ++i)
        {
            SCOPED_TRACE (parameterIds[i]);
            EXPECT_FALSE (smoothers[i]->isSmoothing());
            EXPECT_EQ (smoothers[i]->getTargetValue(), values[i]);
            EXPECT_EQ (smoothers[i]->getCurrentValue(), values[i]);
        }
    }
}

TEST (ThreadedParameters, changesFromThreeThreadsReachTheEngineWithoutARace)
{
    constexpr int blockSize = 256;
    constexpr int blocksWhileChanging = 1200;
    constexpr long maximumChangesPerThread = 200000;

    KorvaneAudioProcessor processor;
    std::atomic<bool> audioStarted { false }, stop { false };
    std::atomic<long> messageChanges { 0 }, hostChanges { 0 };

    const auto changer = [&] (std::atomic<long>& changes, float rate)
    {
        while (! audioStarted.load())
            std::this_thread::yield();

        for (long step = 0; ! stop.load() && step < maximumChangesPerThread; ++step)
        {
            const auto index = (int) (step % 7);
            moveParameter (processor, index, sweep (step, index, rate));
            ++changes;
        }
    };

    std::thread messageThread (changer, std::ref (messageChanges), 0.0173f);
    std::thread hostThread (changer, std::ref (hostChanges), 0.0311f);

    std::thread audioThread ([&]
    {
        processor.prepareToPlay (44100.0, blockSize);
        audioStarted = true;

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocksWhileChanging; ++b)
        {
            // Automation arrives on the audio thread just before a block, as VST3 delivers it.
            if (b % 4 == 0)
                parameter (processor, b % 7).setValueNotifyingHost (sweep (b, b % 7, 0.0571f));

            fillSignal (buffer, b * blockSize);
            processor.processBlock (buffer, midi);
        }
        stop = true;
    });

    audioThread.join();
    messageThread.join();
    hostThread.join();

    EXPECT_GT (messageChanges.load(), 0);
    EXPECT_GT (hostChanges.load(), 0);

    // The changes have stopped: after one ramp the engine holds exactly the final values.
    const auto finalValues = rawValues (processor);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < 8; ++b)
    {
        fillSignal (buffer, b * blockSize);
        process (processor, buffer);
    }
    expectSettledOn (processor, finalValues);
}

// Two threads each change a different parameter at the same moment. Each change re-reads all seven
// values, so a thread that read its values just before the other's change must not leave the
// other's parameter behind at its old value.
TEST (ThreadedParameters, simultaneousChangesOfDifferentParametersAreNotLost)
{
    constexpr int rounds = 3000;
    KorvaneAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);

    std::atomic<int> round { -1 }, ready { 0 }, done { 0 };

    const auto changer = [&] (int index, float rate)
    {
        for (int r = 0; r < rounds; ++r)
        {
            while (round.load() != r)
                std::this_thread::yield();
            ++ready;
            while (ready.load() < 2 * (r + 1))
                ; // both change together, the second a little later in each round
            for (volatile int delay = 0; index != 0 && delay < (r % 200) * 4; ++delay)
                ;
            parameter (processor, index).setValueNotifyingHost (sweep (r + 1, index, rate));
            ++done;
        }
    };

    std::thread first (changer, 0, 0.0173f);
    std::thread second (changer, 3, 0.0311f);

    int lostRounds = 0;
    juce::AudioBuffer<float> block (2, 1);
    for (int r = 0; r < rounds; ++r)
    {
        round = r;
        while (done.load() < 2 * (r + 1))
            std::this_thread::yield();

        fillSignal (block, r);
        process (processor, block);

        const auto expected = rawValues (processor);
        auto smoothers = smoothersOf (processor.saturator);
        for (size_t i = 0; i < 7; ++i)
            if (! sameBits (smoothers[i]->getTargetValue(), expected[i]))
            {
                ++lostRounds;
                break;
            }
    }
    first.join();
    second.join();

    EXPECT_EQ (lostRounds, 0) << "of " << rounds << " rounds";
}
