// Hostile conditions for the production engine: rates where the low-pass cutoffs sit above the
// Nyquist frequency, non-finite input samples, and a preparation without a usable rate. The output
// must stay finite and within the output trim, and one bad sample must not poison what follows.
// (The literal reference runs every step unguarded and is not expected to survive these.)

#include "EngineTestSupport.h"

using namespace engine_test;

namespace
{
void expectFiniteAndBounded (const Audio& output, const std::string& where)
{
    for (size_t ch = 0; ch < output.size(); ++ch)
        for (size_t n = 0; n < output[ch].size(); ++n)
        {
            const auto sample = output[ch][n];
            ASSERT_TRUE (std::isfinite (sample)) << where << ": channel " << ch << " sample " << n;
            ASSERT_LE (std::abs (sample), outputBound) << where << ": channel " << ch << " sample " << n;
        }
}

struct FilterSetting
{
    const char* name;
    Targets targets;
};

const FilterSetting filterSettings[] {
    { "filters near the top", { 100.0f, 4.0f, 9999.0f, 100.0f, 3.0f, 7999.0f, 0.0f } },
    { "filters at the bottom", { 100.0f, 2.0f, 200.0f, 100.0f, 4.0f, 500.0f, 0.0f } },
    { "filters moving", { 80.0f, 1.0f, 200.0f, 90.0f, 2.0f, 7999.0f, 0.0f } },
};

const Targets bothFiltersOn { 70.0f, 3.0f, 1200.0f, 60.0f, 4.0f, 900.0f, 0.0f };
} // namespace

TEST (EngineRobustness, finiteAndBoundedAtEveryRate)
{
    const double rates[] { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 };
    std::mt19937 random (21);

    for (const auto rate : rates)
        for (const auto& setting : filterSettings)
            for (const int channels : { 1, 2 })
            {
                const auto where = std::to_string ((int) rate) + " Hz, " + setting.name + ", " + std::to_string (channels) + " channel(s)";
                TubeSaturator engine;
                prepare (engine, rate, channels);
                engine.setTargets (setting.targets);

                const int blocks = sanitized ? 3 : 10;
                for (int block = 0; block < blocks; ++block)
                {
                    if (block == blocks / 2 && std::string (setting.name) == "filters moving")
                        engine.setTargets ({ 80.0f, 1.0f, 9999.0f, 90.0f, 2.0f, 500.0f, 0.0f });

                    expectFiniteAndBounded (process (engine, noise (channels, 1024, random)), where);
                    if (HasFatalFailure())
                        return;
                }
            }
}

// A NaN sample is heard as silence: the output equals that of a 0 in its place, there and in the
// next block, whichever channel it arrives on and whether the low-passes run or not.
TEST (EngineRobustness, nanSampleSoundsLikeSilence)
{
    struct Case
    {
        const char* name;
        Targets targets;
        size_t channel, position;
    };

    const Case cases[] { { "filters on, left", bothFiltersOn, 0, 100 },
                         { "filters on, right", bothFiltersOn, 1, 0 },
                         { "filters on, last sample", bothFiltersOn, 1, 511 },
                         { "filters off", { 70.0f, 3.0f, beautyFilterOff, 60.0f, 4.0f, beastFilterOff, -3.0f }, 0, 7 } };

    for (const auto& c : cases)
    {
        std::mt19937 random (22);
        auto withZero = noise (2, 512, random);
        const auto next = noise (2, 512, random);
        withZero[c.channel][c.position] = 0.0f;
        auto withNan = withZero;
        withNan[c.channel][c.position] = std::numeric_limits<float>::quiet_NaN();

        TubeSaturator clean, hit;
        for (auto* engine : { &clean, &hit })
        {
            prepare (*engine, 44100.0);
            engine->setTargets (c.targets);
        }

        EXPECT_EQ (firstDifference (process (hit, withNan), process (clean, withZero)), "") << c.name;
        EXPECT_EQ (firstDifference (process (hit, next), process (clean, next)), "") << c.name << ", next block";
    }
}

// Infinite and far out-of-range input is clipped like any loud signal, and leaves no trace in the
// filters that would make later output non-finite.
TEST (EngineRobustness, infiniteAndLoudInputStayWithinTheBound)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float wild[] { inf, -inf, 1.0e30f, -1.0e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::denorm_min() };

    for (const auto& setting : filterSettings)
    {
        std::mt19937 random (23);
        TubeSaturator engine;
        prepare (engine, 48000.0);
        engine.setTargets (setting.targets);

        for (int block = 0; block < 4; ++block)
        {
            auto input = noise (2, 512, random);
            for (size_t i = 0; i < 64; ++i)
                input[i % 2][(i * 37) % 512] = wild[i % std::size (wild)];

            expectFiniteAndBounded (process (engine, input), std::string (setting.name) + ", wild block");
            expectFiniteAndBounded (process (engine, noise (2, 512, random)), std::string (setting.name) + ", noise after");
        }
    }
}

// A rate of 0 or below has no usable filter design; the engine must keep producing finite output
// through it, and a later proper prepare must bring it back to exactly a fresh engine's sound.
TEST (EngineRobustness, preparingWithoutARateStaysFinite)
{
    for (const double badRate : { 0.0, -44100.0 })
        for (const bool preparedBefore : { false, true })
        {
            const auto where = "rate " + std::to_string (badRate) + (preparedBefore ? " after a prepare" : " first");
            std::mt19937 random (24);
            TubeSaturator engine;
            if (preparedBefore)
                prepare (engine, 44100.0);

            prepare (engine, badRate);
            engine.setTargets (bothFiltersOn);
            for (int block = 0; block < 4; ++block)
                expectFiniteAndBounded (process (engine, noise (2, 700, random)), where);

            const auto input = noise (2, 700, random);
            TubeSaturator fresh;
            for (auto* e : { &engine, &fresh })
            {
                prepare (*e, 44100.0);
                e->setTargets (bothFiltersOn);
            }
            EXPECT_EQ (firstDifference (process (engine, input), process (fresh, input)), "") << where;
        }
}
