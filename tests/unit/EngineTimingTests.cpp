// When each value takes effect: the order and count of smoother draws across channels and samples,
// the low-pass switching on the cutoff ramps, curve selection during a ramp, preparation, and
// blocks that carry nothing. Run on the production engine and on the literal reference.

#include "EngineTestSupport.h"

#include <algorithm>

using namespace engine_test;

template <typename Engine>
class EngineTiming : public ::testing::Test
{
};

TYPED_TEST_SUITE (EngineTiming, BothEngines, EngineNames);

namespace
{
Targets withBeauty (float amount)
{
    Targets targets;
    targets.beautyAmount = amount;
    return targets;
}

// With the filters off the settled engine maps each input sample to one output sample, whatever
// came before: this is that map at a given setting.
template <typename Engine>
Audio steadyOutput (const Targets& targets, const Audio& input)
{
    Engine engine;
    prepareSettled (engine, targets);
    return process (engine, input);
}

bool lowPassRan (float output, float steadyWithoutLowPass) { return ! sameBits (output, steadyWithoutLowPass); }
} // namespace

// The amount smoother is shared by both channels: in a stereo block channel 0 takes the first 512
// ramp steps and channel 1 the next ones, exactly as if the two channels were one mono stream. The
// ramp ends on draw 881, which is sample 368 of channel 1.
TYPED_TEST (EngineTiming, stereoChannelsTakeConsecutiveRampSteps)
{
    std::mt19937 random (11);
    const auto stereoInput = noise (2, 512, random);

    TypeParam stereo;
    prepare (stereo, 44100.0, 2);
    stereo.setTargets (withBeauty (50.0f));
    const auto stereoOutput = process (stereo, stereoInput);

    Audio monoInput { stereoInput[0] };
    monoInput[0].insert (monoInput[0].end(), stereoInput[1].begin(), stereoInput[1].end());
    TypeParam mono;
    prepare (mono, 44100.0, 1);
    mono.setTargets (withBeauty (50.0f));
    const auto monoOutput = process (mono, monoInput);

    Audio joined { stereoOutput[0] };
    joined[0].insert (joined[0].end(), stereoOutput[1].begin(), stereoOutput[1].end());
    EXPECT_EQ (firstDifference (joined, monoOutput), "");

    const auto atFifty = steadyOutput<TypeParam> (withBeauty (50.0f), Audio { stereoInput[1] });
    EXPECT_FALSE (sameBits (stereoOutput[1][367], atFifty[0][367])) << "the ramp ended before sample 368 of channel 1";
    for (size_t n = 368; n < 512; ++n)
        ASSERT_TRUE (sameBits (stereoOutput[1][n], atFifty[0][n])) << "channel 1 sample " << n << " is not yet at 50";
    EXPECT_FALSE (stereo.beautyAmount.isSmoothing());
}

// A cutoff is drawn three times per channel-sample, so its ramp (881 draws at 44.1 kHz) is over by
// sample 293 of channel 0, and channel 1 of the same block sees only the target.
TYPED_TEST (EngineTiming, cutoffRampEndsWithinChannelZero)
{
    Targets targets = withBeauty (50.0f);
    targets.beautyCutoff = 3000.0f;

    for (const auto& [samples, stillRamping] : { std::pair { 293, true }, std::pair { 294, false } })
    {
        TypeParam engine;
        prepare (engine, 44100.0, 1);
        engine.setTargets (targets);
        process (engine, silence (1, samples));
        EXPECT_EQ (engine.beautyCutoff.isSmoothing(), stillRamping) << samples << " mono samples";
    }

    // Channel 1 of the first stereo block against channel 1 of an engine whose cutoff was settled
    // beforehand: same output, so its filter saw only the target cutoff.
    std::mt19937 random (12);
    const auto input = noise (2, 512, random);
    Targets cutoffOnly;
    cutoffOnly.beautyCutoff = 3000.0f;

    TypeParam ramping;
    prepare (ramping, 44100.0, 2);
    ramping.setTargets (cutoffOnly);
    const auto rampingOutput = process (ramping, input);

    TypeParam settled;
    prepareSettled (settled, cutoffOnly);
    const auto settledOutput = process (settled, input);

    EXPECT_EQ (firstDifference (Audio { rampingOutput[1] }, Audio { settledOutput[1] }), "");
    EXPECT_NE (firstDifference (Audio { rampingOutput[0] }, Audio { settledOutput[0] }), "");
}

// The low-pass test draws the cutoff a third time per sample and truncates it: moving down from the
// off position the filter runs from the very first sample; moving up to it, it runs until the ramp
// lands on the off value (test draw 3n + 3 reaches draw 881 at sample 293).
TYPED_TEST (EngineTiming, lowPassFollowsTheCutoffRamp)
{
    struct Case
    {
        const char* name;
        float Targets::*cutoff;
        float below; // a cutoff below the off position
    };

    const Case cases[] { { "Beauty, just below off", &Targets::beautyCutoff, 9999.0f },
                         { "Beauty, mid range", &Targets::beautyCutoff, 5000.0f },
                         { "Beauty, bottom", &Targets::beautyCutoff, 200.0f },
                         { "Beast, just below off", &Targets::beastCutoff, 7999.0f },
                         { "Beast, bottom", &Targets::beastCutoff, 500.0f } };

    std::mt19937 random (13);
    const auto input = noise (1, 600, random, 0.5f); // below the clamps, so a filtered sample never equals a plain one
    const auto withoutLowPass = steadyOutput<TypeParam> ({}, input);

    for (const auto& c : cases)
    {
        Targets below;
        below.*(c.cutoff) = c.below;

        TypeParam goingDown;
        prepare (goingDown, 44100.0, 1);
        goingDown.setTargets (below);
        const auto downOutput = process (goingDown, input);
        for (size_t n = 0; n < 600; ++n)
            ASSERT_TRUE (lowPassRan (downOutput[0][n], withoutLowPass[0][n])) << c.name << ", down, sample " << n;

        TypeParam goingUp;
        prepareSettled (goingUp, below);
        goingUp.setTargets ({});
        const auto upOutput = process (goingUp, input);
        for (size_t n = 0; n < 293; ++n)
            ASSERT_TRUE (lowPassRan (upOutput[0][n], withoutLowPass[0][n])) << c.name << ", up, sample " << n;
        for (size_t n = 293; n < 600; ++n)
            ASSERT_FALSE (lowPassRan (upOutput[0][n], withoutLowPass[0][n])) << c.name << ", up, sample " << n;
    }
}

// The curve number is truncated at each draw: ramping 0 -> 4 it passes through 1, 2 and 3 and
// reaches 4 only on the last step; ramping 4 -> 0 it is on curve 3 from the first step.
TYPED_TEST (EngineTiming, curveNumberIsTruncatedDuringItsRamp)
{
    struct Stage
    {
        const char* name;
        float Targets::*amount;
        float Targets::*curve;
    };

    const Stage stages[] { { "Beauty", &Targets::beautyAmount, &Targets::beautyShapeType },
                           { "Beast", &Targets::beastAmount, &Targets::beastShapeType } };
    constexpr int rampSteps = 881;
    const Audio input = constant (1, rampSteps + 20, 0.05f);

    for (const auto& stage : stages)
    {
        // The output of each whole curve for this input, at full amount.
        std::vector<float> curveOutputs;
        for (int curve = 0; curve < 5; ++curve)
        {
            Targets targets;
            targets.*(stage.amount) = 100.0f;
            targets.*(stage.curve) = (float) curve;
            curveOutputs.push_back (steadyOutput<TypeParam> (targets, Audio { { 0.05f } })[0][0]);
        }
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j)
                ASSERT_FALSE (sameBits (curveOutputs[(size_t) i], curveOutputs[(size_t) j])) << stage.name << " curves " << i << " and " << j;

        auto curvesUsed = [&] (float from, float to)
        {
            Targets start;
            start.*(stage.amount) = 100.0f;
            start.*(stage.curve) = from;
            TypeParam engine;
            prepareSettled (engine, start);
            Targets end = start;
            end.*(stage.curve) = to;
            engine.setTargets (end);

            const auto output = process (engine, input);
            std::vector<int> curves;
            for (const auto sample : output[0])
            {
                const auto found = std::find_if (curveOutputs.begin(), curveOutputs.end(), [&] (float o) { return sameBits (o, sample); });
                curves.push_back (found == curveOutputs.end() ? -1 : (int) (found - curveOutputs.begin()));
            }
            return curves;
        };

        const auto rising = curvesUsed (0.0f, 4.0f);
        EXPECT_EQ (std::count (rising.begin(), rising.end(), -1), 0) << stage.name;
        EXPECT_TRUE (std::is_sorted (rising.begin(), rising.end())) << stage.name;
        for (const int curve : { 1, 2, 3 })
            EXPECT_NE (std::find (rising.begin(), rising.end(), curve), rising.end()) << stage.name << " skipped curve " << curve;
        EXPECT_EQ (rising[rampSteps - 2], 3) << stage.name;
        EXPECT_EQ (rising[rampSteps - 1], 4) << stage.name;

        const auto falling = curvesUsed (4.0f, 0.0f);
        EXPECT_EQ (falling.front(), 3) << stage.name;
        EXPECT_TRUE (std::is_sorted (falling.rbegin(), falling.rend())) << stage.name;
        EXPECT_EQ (falling[rampSteps - 2], 0) << stage.name;
    }
}

// Draws are counted in processing order across channels: a stereo block of n samples advances a
// smoother as far as a mono block of 2n. Amounts draw once per channel-sample, cutoffs three times,
// and a curve number twice while its stage's low-pass runs.
TYPED_TEST (EngineTiming, drawsPerChannelSample)
{
    struct Case
    {
        int smoother; // index into smoothers()
        int channels, samples;
        bool stillRamping;
    };

    const Case cases[] {
        { 0, 1, 880, true }, { 0, 1, 881, false }, { 0, 2, 440, true }, { 0, 2, 441, false },
        { 2, 1, 293, true }, { 2, 1, 294, false }, { 2, 2, 146, true }, { 2, 2, 147, false },
        { 1, 1, 440, true }, { 1, 1, 441, false }, { 1, 2, 220, true }, { 1, 2, 221, false },
        { 4, 1, 440, true }, { 4, 1, 441, false }, { 6, 2, 440, true }, { 6, 2, 441, false },
    };

    // Both low-passes on (from the first sample of their ramps), so the curve numbers draw twice.
    const Targets targets { 30.0f, 4.0f, 2000.0f, 30.0f, 4.0f, 1000.0f, -6.0f };

    for (const auto& c : cases)
    {
        TypeParam engine;
        prepare (engine, 44100.0, c.channels);
        engine.setTargets (targets);
        process (engine, silence (c.channels, c.samples));
        EXPECT_EQ (smoothers (engine)[(size_t) c.smoother]->isSmoothing(), c.stillRamping)
            << smootherNames[c.smoother] << ", " << c.channels << " channel(s) of " << c.samples << " samples";
    }
}

// In mono only the even-channel filters ([0] and [2]) carry audio: after a mono stretch, a stereo
// block sounds exactly as after a stereo stretch whose right channel was silent.
TYPED_TEST (EngineTiming, monoUsesOnlyTheEvenChannelFilters)
{
    std::mt19937 random (15);
    const Targets targets { 40.0f, 2.0f, 3000.0f, 60.0f, 3.0f, 2000.0f, -1.0f };
    const auto first = noise (1, 700, random);
    const auto next = noise (2, 300, random);

    TypeParam mono;
    prepareSettled (mono, targets);
    const auto monoFirst = process (mono, first);
    const auto monoNext = process (mono, next);

    TypeParam stereo;
    prepareSettled (stereo, targets);
    const auto stereoFirst = process (stereo, Audio { first[0], std::vector<float> (700, 0.0f) });
    const auto stereoNext = process (stereo, next);

    EXPECT_EQ (firstDifference (monoFirst, Audio { stereoFirst[0] }), "");
    EXPECT_EQ (firstDifference (monoNext, stereoNext), "");
}

// A sample rate of 0 or below changes no smoother's value, target or ramp length; only the filter
// update's two draws of each cutoff happen.
TYPED_TEST (EngineTiming, preparingWithoutARateOnlyAdvancesTheCutoffs)
{
    for (const double badRate : { 0.0, -48000.0 })
    {
        TypeParam engine;
        prepare (engine, 44100.0);
        engine.setTargets ({ 70.0f, 3.0f, 2500.0f, 20.0f, 2.0f, 1500.0f, -12.0f });
        process (engine, silence (2, 100)); // every smoother mid-ramp

        std::vector<Smoother> expected;
        for (const auto* smoother : smoothers (engine))
            expected.push_back (*smoother);
        for (const size_t cutoff : { size_t { 2 }, size_t { 5 } })
        {
            expected[cutoff].getNextValue();
            expected[cutoff].getNextValue();
        }

        prepare (engine, badRate);

        const auto actual = smoothers (engine);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (smootherDifference (*actual[i], expected[i]), "") << smootherNames[i] << " at rate " << badRate;
    }
}

// Before the first prepare there is no ramp: a target is in effect from the next draw, and the
// filters are designed for 44.1 kHz.
TYPED_TEST (EngineTiming, beforePrepareTargetsApplyAtOnce)
{
    TypeParam fresh;
    fresh.setTargets (withBeauty (100.0f));
    const auto output = process (fresh, Audio { { 0.1f, -0.1f } });
    EXPECT_NEAR (output[0][0], 0.75769f, 0.5e-5f + 1.0e-7f);
    EXPECT_NEAR (output[0][1], -0.02696f, 0.5e-5f + 1.0e-7f);
    EXPECT_FALSE (fresh.beautyAmount.isSmoothing());

    std::mt19937 random (16);
    const auto input = noise (2, 256, random);
    const Targets filtered { 30.0f, 1.0f, 1500.0f, 50.0f, 4.0f, 900.0f, -2.0f };

    TypeParam unprepared;
    unprepared.setTargets (filtered);
    const auto unpreparedOutput = process (unprepared, input);
    for (const auto* smoother : smoothers (unprepared))
        EXPECT_FALSE (smoother->isSmoothing());

    TypeParam at44100;
    prepareSettled (at44100, filtered, 44100.0);
    EXPECT_EQ (firstDifference (unpreparedOutput, process (at44100, input)), "");
}

// A block with no channels or no samples draws nothing and changes nothing: an engine that got one
// carries on exactly like its twin that did not.
TYPED_TEST (EngineTiming, emptyBlockChangesNothing)
{
    struct Shape
    {
        size_t channels, samples;
    };

    const Shape shapes[] { { 0, 0 }, { 0, 64 }, { 1, 0 }, { 2, 0 } };
    const Targets targets { 60.0f, 2.0f, 4000.0f, 30.0f, 1.0f, 3000.0f, -5.0f };

    for (const auto& shape : shapes)
    {
        std::mt19937 random (17);
        const auto lead = noise (2, 150, random);
        const auto rest = noise (2, 800, random);

        TypeParam engine, twin;
        for (auto* e : { &engine, &twin })
        {
            prepare (*e, 48000.0);
            e->setTargets (targets);
            process (*e, lead);
        }

        std::vector<float> storage (2 * std::max<size_t> (shape.samples, 1), 0.5f);
        float* channels[] { storage.data(), storage.data() + storage.size() / 2 };
        juce::dsp::AudioBlock<float> empty (channels, shape.channels, shape.samples);
        engine.process (juce::dsp::ProcessContextReplacing<float> (empty));

        const auto after = smoothers (engine), twinAfter = smoothers (twin);
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ (smootherDifference (*after[i], *twinAfter[i]), "") << smootherNames[i] << " after " << shape.channels << "x" << shape.samples;

        EXPECT_EQ (firstDifference (process (engine, rest), process (twin, rest)), "") << shape.channels << "x" << shape.samples;
        EXPECT_TRUE (std::all_of (storage.begin(), storage.end(), [] (float s) { return sameBits (s, 0.5f); }));
    }
}
