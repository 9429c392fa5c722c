// Known output values of the engine at fixed settings, checked on the production engine and on the
// literal reference alike, so that a wrong value shows whether the reference or the engine strayed.

#include "EngineTestSupport.h"
#include "processor/SaturatorMath.h"

#include <ios>

using namespace engine_test;

template <typename Engine>
class EngineFigures : public ::testing::Test
{
};

TYPED_TEST_SUITE (EngineFigures, BothEngines, EngineNames);

struct Figure
{
    float input, expected;
};

// The expected values are rounded to five decimals.
constexpr float figureTolerance = 0.5e-5f + 1.0e-7f;

static void expectFigures (const std::vector<Figure>& figures, const Audio& output)
{
    for (size_t i = 0; i < figures.size(); ++i)
        EXPECT_NEAR (output[0][i], figures[i].expected, figureTolerance) << "input " << figures[i].input;
}

static Audio inputsOf (const std::vector<Figure>& figures)
{
    Audio audio = silence (1, (int) figures.size());
    for (size_t i = 0; i < figures.size(); ++i)
        audio[0][i] = figures[i].input;
    return audio;
}

TYPED_TEST (EngineFigures, defaultsAreNotTransparent)
{
    const std::vector<Figure> figures { { 0.0f, 0.0f },     { 0.1f, 0.16412f },  { -0.1f, -0.13452f }, { 0.5f, 0.71534f },
                                        { -0.5f, -0.61494f }, { 1.0f, 0.87096f }, { -1.0f, -0.85833f } };
    TypeParam engine;
    prepare (engine, 44100.0);
    engine.setTargets ({});
    const auto output = process (engine, inputsOf (figures));
    expectFigures (figures, output);
    EXPECT_TRUE (sameBits (output[0][0], 0.0f));
}

TYPED_TEST (EngineFigures, fullBeautyAfterTheRamp)
{
    const std::vector<Figure> figures { { 0.1f, 0.75769f }, { -0.1f, -0.02696f } };
    TypeParam engine;
    Targets targets;
    targets.beautyAmount = 100.0f;
    prepareSettled (engine, targets);
    expectFigures (figures, process (engine, inputsOf (figures)));
}

// At -36 dB the level scales the signal by about 0.0158489 ahead of the cubic clipper: recover the
// clipper's input from a 0 dB run and the scale from a -36 dB run of the same samples.
TYPED_TEST (EngineFigures, lowestOutputLevelScalesBeforeTheClipper)
{
    const std::vector<float> inputs { 0.05f, 0.1f, -0.2f, 0.5f, -0.7f };
    Audio audio = silence (1, (int) inputs.size());
    audio[0] = inputs;

    TypeParam unity, quiet;
    prepareSettled (unity, {});
    Targets lowest;
    lowest.outputGain = -36.0f;
    prepareSettled (quiet, lowest);

    const auto atUnity = process (unity, audio);
    const auto atLowest = process (quiet, audio);

    auto clip = [] (double y) { return 1.5 * y - 0.5 * y * y * y; };
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // Invert the clipper (monotonic on [-1, 1]) by Newton's method.
        const double target = atUnity[0][i] / (double) outputBound;
        double e = target / 1.5;
        for (int step = 0; step < 50; ++step)
            e -= (clip (e) - target) / (1.5 - 1.5 * e * e);

        const double clipped = atLowest[0][i] / (double) outputBound;
        double y = clipped / 1.5;
        for (int step = 0; step < 50; ++step)
            y -= (clip (y) - clipped) / (1.5 - 1.5 * y * y);

        EXPECT_NEAR (y / e, 0.0158489, 1.0e-7) << "input " << inputs[i];
    }
}

// Whatever the setting and the input, nothing leaves the engine louder than the output trim; a
// full-scale input drives the clipper to its corner and comes out at exactly that bound.
TYPED_TEST (EngineFigures, outputNeverExceedsTheOutputTrim)
{
    std::mt19937 random (7);
    const Targets settings[] {
        {},
        { 100.0f, 4.0f, beautyFilterOff, 100.0f, 4.0f, beastFilterOff, 0.0f },
        { 100.0f, 3.0f, 200.0f, 100.0f, 3.0f, 500.0f, 0.0f },
        { 55.5f, 2.0f, 1234.0f, 77.0f, 1.0f, 999.0f, -3.5f },
        { 100.0f, 1.0f, 9999.0f, 100.0f, 2.0f, 7999.0f, 0.0f },
    };

    for (const auto& targets : settings)
    {
        TypeParam engine;
        prepare (engine, 48000.0);
        engine.setTargets (targets);
        for (int block = 0; block < 6; ++block)
        {
            const auto output = process (engine, noise (2, 512, random, block % 2 == 0 ? 1.0f : 1000.0f));
            for (const auto& channel : output)
                for (const auto sample : channel)
                    ASSERT_LE (std::abs (sample), outputBound);
        }
    }

    TypeParam engine;
    prepare (engine, 44100.0);
    engine.setTargets ({});
    const auto output = process (engine, Audio { { 1.0e6f, 10.0f, 0.95f } });
    for (const auto sample : output[0])
        EXPECT_TRUE (sameBits (sample, outputBound)) << sample;
}

struct RampCase
{
    double sampleRate;
    int steps;
};

// The ramp length is floor (rate * 0.02f) in double precision: one short of the exact 20 ms.
TYPED_TEST (EngineFigures, rampLengthFollowsTheSampleRate)
{
    const RampCase cases[] { { 44100.0, 881 }, { 48000.0, 959 }, { 88200.0, 1763 }, { 96000.0, 1919 }, { 192000.0, 3839 } };

    for (const auto& c : cases)
    {
        TypeParam engine;
        prepare (engine, c.sampleRate, 1);
        Targets targets;
        targets.beautyAmount = 100.0f;
        engine.setTargets (targets);

        process (engine, silence (1, c.steps - 1));
        EXPECT_TRUE (engine.beautyAmount.isSmoothing()) << c.sampleRate;
        EXPECT_LT (engine.beautyAmount.getCurrentValue(), 100.0f) << c.sampleRate;

        process (engine, silence (1, 1));
        EXPECT_FALSE (engine.beautyAmount.isSmoothing()) << c.sampleRate;
        EXPECT_TRUE (sameBits (engine.beautyAmount.getCurrentValue(), 100.0f)) << c.sampleRate;
    }
}

// The five constant gains are 10 to the power of level * 0.05f, the exponent rounded to single
// precision first: for 1.2, -1.2 and 9 dB it lands one unit in the last place further from zero
// than 0.06f and 0.45f, which is part of the sound. Each expected gain is that power correctly
// rounded to a float.
TEST (EngineFixedGains, areTheSinglePrecisionDecibelGains)
{
    using saturator_math::FixedGains;

    struct FixedGain
    {
        const char* name;
        float FixedGains::* field;
        float gain;
    };

    const FixedGain table[] { { "input (1.2 dB)",     &FixedGains::input,     0x1.25ed66p+0f },  // 1.1481537
                              { "beautyPre (3 dB)",   &FixedGains::beautyPre, 0x1.699c1p+0f },   // 1.4125376
                              { "drive (6 dB)",       &FixedGains::drive,     0x1.fec984p+0f },  // 1.9952624
                              { "beastPre (9 dB)",    &FixedGains::beastPre,  0x1.68c0c6p+1f },  // 2.8183830
                              { "output (-1.2 dB)",   &FixedGains::output,    0x1.bdeefp-1f } }; // 0.8709636

    const auto& gains = saturator_math::fixedGains();
    for (const auto& row : table)
        EXPECT_TRUE (sameBits (gains.*row.field, row.gain)) << row.name << ": " << std::hexfloat << gains.*row.field;

    // The tests' own bound on the output is the same output trim.
    EXPECT_TRUE (sameBits (outputBound, table[4].gain));
}
