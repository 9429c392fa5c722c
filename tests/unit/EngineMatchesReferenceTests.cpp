// The optimised engine against the literal reference, bit for bit, under seeded random automation:
// several rates and channel counts, odd block sizes, targets changed between blocks (both filters
// on, off, switching), steady stretches where every ramp ends, and re-preparation at another rate or
// channel count on the same engines.

#include "EngineTestSupport.h"

#include <optional>
#include <sstream>

using namespace engine_test;

namespace
{
// One preparation step of a scenario. Sessions run in order on the same pair of engines, so each
// one after the first re-prepares engines that still hold the filter and ramp state of the session
// before.
struct Session
{
    double sampleRate; // 0: leave the engines unprepared (the state they are constructed in)
    int channels;
};

// A complete, reproducible automation run. The seed fixes every draw of targets, block sizes and
// noise. When flushDenormals is set, both engines run the whole test with denormals flushed.
struct Scenario
{
    const char* name;
    unsigned seed;
    std::vector<Session> sessions;
    int blocksPerSession;
    bool flushDenormals;
};

// Spells out all seven targets in a failure message, so the failing setting can be rebuilt by
// hand.
std::string describe (const Targets& t)
{
    std::ostringstream text;
    text << "beauty " << t.beautyAmount << " type " << t.beautyShapeType << " filter " << t.beautyCutoff << ", beast "
         << t.beastAmount << " type " << t.beastShapeType << " filter " << t.beastCutoff << ", output " << t.outputGain;
    return text.str();
}

// Legal parameter values as the parameters hold them after snapping to their steps.
class RandomSettings
{
public:
    explicit RandomSettings (std::mt19937& r) : random (r) {}

    // Draws every field on its parameter's grid. Output gain is 0 dB with probability 0.2, exactly
    // -36 dB with 0.08 (0.8 × 0.1), and otherwise a 0.01 dB step in [-36, 0].
    Targets next()
    {
        Targets t;
        t.beautyAmount = amount();
        t.beautyShapeType = (float) whole (0, 4);
        t.beastAmount = amount();
        t.beastShapeType = (float) whole (0, 4);
        t.outputGain = chance (0.2) ? 0.0f : (chance (0.1) ? -36.0f : -36.0f + 0.01f * (float) whole (0, 3600));

        // A quarter of the settings run both low-passes, a quarter neither.
        const auto filters = whole (0, 3);
        t.beautyCutoff = (filters == 0 || filters == 2) ? beautyFilterOff : cutoff (parameter_facts::beautyCutoffRange);
        t.beastCutoff = (filters == 0 || filters == 1) ? beastFilterOff : cutoff (parameter_facts::beastCutoffRange);
        return t;
    }

    // Both bounds are inclusive. These draws and the test's noise share one generator, so any
    // added or reordered call changes every later input and target.
    int whole (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }
    bool chance (double p) { return std::bernoulli_distribution (p) (random); }

private:
    // Exactly 0 or exactly 100 each come up with probability 0.075; otherwise the amount is a 0.01
    // step in [0, 100].
    float amount()
    {
        if (chance (0.15))
            return chance (0.5) ? 0.0f : 100.0f;
        return 0.01f * (float) whole (0, 10000);
    }

    // A running cutoff: a whole hertz below the off position at the top of the range.
    float cutoff (const parameter_facts::Range& range)
    {
        // The top of the range is the off position and is never returned: 10% of draws give top -
        // 1, 9% give the bottom, and the rest are uniform over [low, top - 1].
        const auto low = (int) range.start, top = (int) range.end;

        if (chance (0.1))
            return (float) (top - 1);
        if (chance (0.1))
            return (float) low;
        return (float) whole (low, top - 1);
    }

    std::mt19937& random;
};

// Lets gtest print a scenario by its name in failure output.
void PrintTo (const Scenario& scenario, std::ostream* os)
{
    *os << scenario.name;
}

class EngineMatchesReference : public ::testing::TestWithParam<Scenario>
{
};
} // namespace

TEST_P (EngineMatchesReference, bitForBitUnderRandomAutomation)
{
    const auto& scenario = GetParam();
    std::mt19937 random (scenario.seed);
    RandomSettings settings (random);

    // Held in an optional so that the flush-to-zero scope exists only when the scenario asks for
    // it, and then lasts for the whole run.
    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (scenario.flushDenormals)
        noDenormals.emplace();

    const int sizes[] { 1, 7, 17, 63, 512, 1031 };
    // Sanitized builds run a tenth of the blocks, for example 500 becomes 50.
    const int blocksPerSession = sanitized ? scenario.blocksPerSession / 10 : scenario.blocksPerSession;

    TubeSaturator engine;
    reference::LiteralSaturator literal;

    for (size_t sessionIndex = 0; sessionIndex < scenario.sessions.size(); ++sessionIndex)
    {
        const auto session = scenario.sessions[sessionIndex];
        // A rate of 0 skips prepare and keeps the channel count only for the noise. The engines
        // then run in their constructed state.
        if (session.sampleRate > 0.0)
        {
            prepare (engine, session.sampleRate, session.channels);
            prepare (literal, session.sampleRate, session.channels);
        }

        auto targets = settings.next();
        engine.setTargets (targets);
        literal.setTargets (targets);

        for (int block = 0; block < blocksPerSession; ++block)
        {
            // In a steady stretch, five blocks of 1031 samples (5155 in all) pass with no target
            // change. That outlasts the 20 ms ramp even at 192 kHz (3839 samples), so every
            // smoother finishes.
            const bool steadyStretch = settings.chance (0.03);
            const int repeats = steadyStretch ? 5 : 1;
            const int size = steadyStretch ? 1031
                           : settings.chance (0.7) ? sizes[settings.whole (0, 5)]
                                                   : settings.whole (1, 1100);
            // The peak is 1 for 80% of blocks, 0.01 for 10% and 4 for 10%.
            const float peak = settings.chance (0.8) ? 1.0f : (settings.chance (0.5) ? 0.01f : 4.0f);

            for (int r = 0; r < repeats; ++r)
            {
                const auto input = noise (session.channels, size, random, peak);
                const auto difference = firstDifference (process (engine, input), process (literal, input));
                ASSERT_EQ (difference, "") << "session " << sessionIndex << " (" << session.sampleRate << " Hz, " << session.channels
                                           << " channel(s)), block " << block << " of " << size << " samples, targets "
                                           << describe (targets);
            }

            // Targets change only after ordinary blocks, so ramps are often interrupted midway.
            if (! steadyStretch && settings.chance (0.3))
            {
                targets = settings.next();
                engine.setTargets (targets);
                literal.setTargets (targets);
            }
        }
    }
}

// Each scenario's name becomes its test name. The last scenario processes a session before any
// prepare.
INSTANTIATE_TEST_SUITE_P (Automation, EngineMatchesReference,
                          ::testing::Values (Scenario { "Stereo44100ThenMono96000", 101, { { 44100.0, 2 }, { 96000.0, 1 } }, 500, false },
                                             Scenario { "Mono48000ThenStereo44100", 202, { { 48000.0, 1 }, { 44100.0, 2 } }, 500, false },
                                             Scenario { "Stereo96000ThenStereo48000", 303, { { 96000.0, 2 }, { 48000.0, 2 } }, 400, true },
                                             Scenario { "UnpreparedThenMono44100ThenStereo44100", 404,
                                                        { { 0.0, 2 }, { 44100.0, 1 }, { 44100.0, 2 } }, 300, false }),
                          [] (const auto& scenarioInfo) { return std::string (scenarioInfo.param.name); });
