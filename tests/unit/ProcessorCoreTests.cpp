/*
 * Tests KorvaneAudioProcessor at the processor level: its published parameters, bus layouts, fixed
 * answers, programs, MIDI pass-through, floating-point mode and lifetime. It also covers how
 * parameter values reach the saturator's seven smoothers across prepares, changes and block
 * boundaries. Helpers from ProcessorTestSupport set parameters, read raw values, fetch the
 * smoothers and snapshot each as a Ramp of value, target, step and remaining draws. Several tests
 * run a standalone TubeSaturator reference given the same targets at the same block boundaries and
 * require identical samples, so any extra smoothing, delay or reordering in the processor shows up
 * as a mismatch. Table tests name each case through CaseName or ParameterName.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"

#include <climits>
#include <cstddef>
#include <memory>
#include <vector>

using namespace processor_test;
using juce::AudioChannelSet;

namespace
{
    // Expected ramp length in draws after a prepare at 44100 Hz. The prepare table uses 959 at
    // 48000 and 1919 at 96000.
    constexpr int rampAt44100 = 881;

    // Builds a layout with exactly one input bus and one output bus, the shape every layout test
    // asks for.
    juce::AudioProcessor::BusesLayout layoutOf (const AudioChannelSet& in, const AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    // Expects a linear ramp from `start` to `target` that is `length` draws long in all, of which the
    // smoother has `ramp.remaining` still to go.
    void expectRampFrom (const Ramp& ramp, float start, float target, int length)
    {
        // The span is the full change the ramp makes from start to target.
        const auto span = target - start;
        // The tolerance scales with the span, plus a small fixed floor so that a zero-length span
        // still has a usable margin.
        const auto tolerance = 1.0e-3f * std::abs (span) + 1.0e-5f;
        EXPECT_EQ (ramp.target, target);
        // With no draws left there is no step to check, so the later checks would say nothing; the
        // function stops here.
        ASSERT_GT (ramp.remaining, 0) << "no ramp in progress";
        EXPECT_LE (ramp.remaining, length);
        // A ramp of span S over L draws has step S / L. Checking step * L against S catches a
        // wrong length as well as a wrong start. For example, 0 to 100 over 881 draws needs a step
        // near 0.1135.
        EXPECT_NEAR (ramp.step * (float) length, span, tolerance) << "ramp length or start differs";
        // After length - remaining draws the value must have moved that many steps from the start.
        // This shows the ramp began at start and not at some value reached earlier.
        EXPECT_NEAR (ramp.value, start + ramp.step * (float) (length - ramp.remaining), tolerance);
    }
}

TEST (ProcessorCore, publishesSevenParametersInLayoutOrder)
{
    KorvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The processor must publish exactly seven parameters, and each slot must carry the ID at the
    // same index in parameterIds.
    ASSERT_EQ (parameters.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i])->paramID, juce::String (parameterIds[(size_t) i]));
}

//==============================================================================
TEST (ProcessorCore, hasOneEnabledStereoBusEachWay)
{
    KorvaneAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    // Both directions get the same checks; only the bus name differs.
    for (const auto isInput : { true, false })
    {
        const auto* bus = processor.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getDefaultLayout(), AudioChannelSet::stereo());
        EXPECT_EQ (bus->getCurrentLayout(), AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabledByDefault());
        EXPECT_TRUE (bus->isEnabled());
    }
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

struct LayoutCase
{
    // Gives gtest a readable value to print for each case, so a failure names the layout.
    friend std::ostream& operator<< (std::ostream& os, const LayoutCase& c) { return os << c.name; }

    const char* name;
    AudioChannelSet input, output;
    bool accepted;
};

class ProcessorBusLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (ProcessorBusLayouts, acceptsOnlyMonoToMonoAndStereoToStereo)
{
    const auto& c = GetParam();
    KorvaneAudioProcessor processor;
    const auto requested = layoutOf (c.input, c.output);
    const auto before = processor.getBusesLayout();

    // The same answer is required from the direct query, from the check that wraps it and from
    // setBusesLayout, which must refuse what the query refuses.
    EXPECT_EQ (processor.isBusesLayoutSupported (requested), c.accepted);
    EXPECT_EQ (processor.checkBusesLayoutSupported (requested), c.accepted);
    EXPECT_EQ (processor.setBusesLayout (requested), c.accepted);

    // A refused layout leaves the buses as they were.
    EXPECT_TRUE (processor.getBusesLayout() == (c.accepted ? requested : before));
    // Whether the request was accepted or refused, the input and output channel counts must stay
    // equal.
    EXPECT_EQ (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

// Only the mono-to-mono and stereo-to-stereo rows are accepted. Every mismatch, every disabled
// side and every wider or discrete set is refused.
INSTANTIATE_TEST_SUITE_P (ProcessorTable, ProcessorBusLayouts, ::testing::Values (
    LayoutCase { "monoToMono", AudioChannelSet::mono(), AudioChannelSet::mono(), true },
    LayoutCase { "stereoToStereo", AudioChannelSet::stereo(), AudioChannelSet::stereo(), true },
    LayoutCase { "stereoToMono", AudioChannelSet::stereo(), AudioChannelSet::mono(), false },
    LayoutCase { "monoToStereo", AudioChannelSet::mono(), AudioChannelSet::stereo(), false },
    LayoutCase { "disabledToMono", AudioChannelSet::disabled(), AudioChannelSet::mono(), false },
    LayoutCase { "disabledToStereo", AudioChannelSet::disabled(), AudioChannelSet::stereo(), false },
    LayoutCase { "monoToDisabled", AudioChannelSet::mono(), AudioChannelSet::disabled(), false },
    LayoutCase { "stereoToDisabled", AudioChannelSet::stereo(), AudioChannelSet::disabled(), false },
    LayoutCase { "disabledToDisabled", AudioChannelSet::disabled(), AudioChannelSet::disabled(), false },
    LayoutCase { "lcrToLcr", AudioChannelSet::createLCR(), AudioChannelSet::createLCR(), false },
    LayoutCase { "quadToQuad", AudioChannelSet::quadraphonic(), AudioChannelSet::quadraphonic(), false },
    LayoutCase { "fivePointOneToFivePointOne", AudioChannelSet::create5point1(), AudioChannelSet::create5point1(), false },
    LayoutCase { "sevenPointOneToSevenPointOne", AudioChannelSet::create7point1(), AudioChannelSet::create7point1(), false },
    // Two unnamed channels are not the left and right pair, one unnamed channel is not the centre.
    LayoutCase { "discreteTwoToDiscreteTwo", AudioChannelSet::discreteChannels (2), AudioChannelSet::discreteChannels (2), false },
    LayoutCase { "discreteOneToDiscreteOne", AudioChannelSet::discreteChannels (1), AudioChannelSet::discreteChannels (1), false }),
    CaseName{});

TEST (ProcessorCore, refusesALayoutWithoutMainBuses)
{
    KorvaneAudioProcessor processor;
    // A layout with no buses at all has no main buses, so the processor must refuse it rather than
    // read a missing bus.
    EXPECT_FALSE (processor.isBusesLayoutSupported ({}));
}

//==============================================================================
TEST (ProcessorCore, answersTheFixedQuestions)
{
    KorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Ferroglint");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (ProcessorCore, hasOneNamelessProgramWhateverTheHostAsks)
{
    KorvaneAudioProcessor processor;
    // Non-default settings, so the state comparison at the end would notice if a program call
    // reset the parameters.
    setParameters (processor, busySettings);
    const auto valuesBefore = rawValues (processor);
    juce::MemoryBlock stateBefore;
    processor.getStateInformation (stateBefore);

    // The indices include the int extremes and negatives. No index may change the single program,
    // select another one or give a name.
    for (const auto index : { INT_MIN, -1000, -1, 0, 1, 2, 7, 1000, INT_MAX })
    {
        SCOPED_TRACE (index);
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getNumPrograms(), 1);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());

        // Renaming must be ignored both for the index asked about and for program 0.
        processor.changeProgramName (index, "Renamed");
        EXPECT_EQ (processor.getProgramName (index), juce::String());
        EXPECT_EQ (processor.getProgramName (0), juce::String());
    }

    // Neither selecting nor renaming a program touches the parameters.
    juce::MemoryBlock stateAfter;
    processor.getStateInformation (stateAfter);
    EXPECT_TRUE (stateAfter == stateBefore);
    EXPECT_EQ (rawValues (processor), valuesBefore);
}

TEST (ProcessorCore, leavesTheMidiBufferAsItCame)
{
    KorvaneAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 100), 17);
    const juce::uint8 sysex[] { 0x7d, 0x01, 0x02, 0x03 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 511);
    // An event beyond the 512-sample block must still be kept untouched.
    midi.addEvent (juce::MidiMessage::pitchWheel (3, 9000), 600); // beyond the block
    const auto original = midi;

    juce::AudioBuffer<float> buffer (2, 512);
    fillSignal (buffer);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (midi.getNumEvents(), original.getNumEvents());
    // Compares the raw event bytes, so reordering, retiming or editing any event fails, not only a
    // change in the count.
    EXPECT_TRUE (midi.data == original.data);
}

TEST (ProcessorCore, restoresTheCallersFloatingPointMode)
{
    KorvaneAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    fillSignal (buffer);

    // Precondition: denormals start enabled, so the check after processing can tell whether the
    // processor left its own setting behind.
    ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
    process (processor, buffer);
    EXPECT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());
}

//==============================================================================
// Parameter hand-over to the engine.

TEST (ProcessorParameterHandOver, changeBeforeTheFirstPrepareTakesEffectAtOnce)
{
    // No prepareToPlay: with no rate there is no ramp length, so values set before the first block
    // must be in place after it with nothing still smoothing.
    KorvaneAudioProcessor processor;
    setParameters (processor, busySettings);
    // One sample is enough to make the processor hand its values over.
    juce::AudioBuffer<float> buffer (2, 1);
    fillSignal (buffer);
    process (processor, buffer);

    const auto expected = rawValues (processor);
    auto smoothers = smoothersOf (processor.saturator);
    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (parameterIds[i]);
        EXPECT_EQ (smoothers[i]->getTargetValue(), expected[i]);
        EXPECT_EQ (smoothers[i]->getCurrentValue(), expected[i]);
        EXPECT_FALSE (smoothers[i]->isSmoothing());
    }
}

struct PrepareCase
{
    friend std::ostream& operator<< (std::ostream& os, const PrepareCase& c) { return os << c.name; }

    const char* name;
    std::vector<double> sampleRates;
    // Ramp length at the last rate in sampleRates, since only the latest prepare decides it.
    int rampLength; // at the last rate
};

class ProcessorPrepare : public ::testing::TestWithParam<PrepareCase> {};

// Every prepare restarts all seven smoothers from their initial values and ramps them to the
// parameter values over one full ramp, whatever the engine had reached before.
TEST_P (ProcessorPrepare, restartsEveryRampFromTheInitialValues)
{
    const auto& c = GetParam();
    KorvaneAudioProcessor processor;
    setParameters (processor, busySettings);
    const auto expected = rawValues (processor);

    juce::AudioBuffer<float> oneSample (2, 1);
    fillSignal (oneSample);
    // This sample settles every smoother at the parameter values before any prepare. A ramp
    // starting from initialValues afterwards therefore proves that the prepare reset them.
    process (processor, oneSample);

    for (size_t r = 0; r < c.sampleRates.size(); ++r)
    {
        if (r > 0)
        {
            // Play long enough for every ramp of the previous preparation to end.
            juce::AudioBuffer<float> block (2, 512);
            // Forty 512-sample blocks give 20480 samples, well beyond the longest ramp in the
            // table (1919), so every earlier ramp has ended.
            for (int i = 0; i < 40; ++i)
            {
                // The offset keeps the test signal continuous from block to block.
                fillSignal (block, i * 512);
                process (processor, block);
            }
        }
        processor.prepareToPlay (c.sampleRates[r], 512);
    }

    // One sample after the last prepare starts the ramps, so each should have one draw fewer than
    // rampLength left.
    fillSignal (oneSample);
    process (processor, oneSample);

    auto smoothers = smoothersOf (processor.saturator);
    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (parameterIds[i]);
        expectRampFrom (rampOf (*smoothers[i]), initialValues[i], expected[i], c.rampLength);
    }
}

// The lower-rate row expects 881, the 44100 length, showing that the ramp length follows the
// latest prepare rather than the highest rate seen.
INSTANTIATE_TEST_SUITE_P (ProcessorTable, ProcessorPrepare, ::testing::Values (
    PrepareCase { "firstAt44100", { 44100.0 }, rampAt44100 },
    PrepareCase { "firstAt48000", { 48000.0 }, 959 },
    PrepareCase { "secondAtTheSameRate", { 44100.0, 44100.0 }, rampAt44100 },
    PrepareCase { "secondAtAHigherRate", { 44100.0, 96000.0 }, 1919 },
    PrepareCase { "secondAtALowerRate", { 96000.0, 44100.0 }, rampAt44100 }),
    CaseName{});

class ProcessorSingleParameterChange : public ::testing::TestWithParam<int> {};

// A change of one parameter re-sends all seven values: the changed one starts a new full ramp from
// the value reached, the other six carry on with the ramps they had.
TEST_P (ProcessorSingleParameterChange, leavesTheOtherRampsRunning)
{
    const auto changed = (size_t) GetParam();
    // New values for the single changed parameter, indexed in parameterIds order.
    constexpr std::array<float, 7> otherSettings { 80.0f, 1.0f, 5000.0f, 70.0f, 4.0f, 3000.0f, -24.0f };

    KorvaneAudioProcessor processor;
    // Preparing before setting parameters means the first block starts all seven ramps from the
    // initial values toward busySettings.
    processor.prepareToPlay (44100.0, 512);
    setParameters (processor, busySettings);

    juce::AudioBuffer<float> block (2, 64);
    fillSignal (block);
    // 64 samples is well short of the 881-draw ramp, so every ramp is still in progress when the
    // snapshot is taken.
    process (processor, block);

    std::array<Ramp, 7> before;
    auto smoothers = smoothersOf (processor.saturator);
    for (size_t i = 0; i < 7; ++i)
        before[i] = rampOf (*smoothers[i]);

    setParameter (processor, (int) changed, otherSettings[changed]);
    const auto expected = rawValues (processor);

    juce::AudioBuffer<float> next (2, 16);
    fillSignal (next, 64);
    process (processor, next);

    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (parameterIds[i]);
        const auto after = rampOf (*smoothers[i]);
        if (i == changed)
        {
            // The changed parameter must begin a fresh full-length ramp from the value it had
            // reached, not from its initial value or its old target.
            expectRampFrom (after, before[i].value, expected[i], rampAt44100);
            continue;
        }
        // The other ramps must still be running before the change, or the comparison below would
        // prove nothing.
        ASSERT_GT (before[i].remaining, 0);
        EXPECT_EQ (after.target, before[i].target);
        EXPECT_LE (after.remaining, before[i].remaining);
        // An unchanged step shows the ramp only went on; a restart from the reached value would
        // need a different step.
        EXPECT_NEAR (after.step, before[i].step, 1.0e-3f * std::abs (before[i].step)) << "ramp restarted";
    }
}

// One case for each of the seven parameter indices.
INSTANTIATE_TEST_SUITE_P (ProcessorEachParameter, ProcessorSingleParameterChange, ::testing::Range (0, 7),
    ParameterName{});

struct DegenerateRateCase
{
    friend std::ostream& operator<< (std::ostream& os, const DegenerateRateCase& c) { return os << c.name; }

    const char* name;
    std::vector<double> sampleRates;
    // Also decides whether the current values are checked, because only an engine that never had a
    // positive rate settles at once.
    bool settlesAtOnce; // no positive rate yet: the engine has no ramp length
};

class ProcessorDegenerateRate : public ::testing::TestWithParam<DegenerateRateCase> {};

TEST_P (ProcessorDegenerateRate, stillHandsTheParametersOver)
{
    const auto& c = GetParam();
    KorvaneAudioProcessor processor;
    setParameters (processor, busySettings);
    const auto expected = rawValues (processor);

    juce::AudioBuffer<float> block (2, 32);
    for (const auto rate : c.sampleRates)
    {
        processor.prepareToPlay (rate, 32);
        fillSignal (block);
        process (processor, block);
    }

    auto smoothers = smoothersOf (processor.saturator);
    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (parameterIds[i]);
        EXPECT_EQ (smoothers[i]->getTargetValue(), expected[i]);
        if (c.settlesAtOnce)
        {
            // After a real rate the engine may still be ramping, so in that case only the target
            // is required.
            EXPECT_EQ (smoothers[i]->getCurrentValue(), expected[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (ProcessorTable, ProcessorDegenerateRate, ::testing::Values (
    DegenerateRateCase { "zeroFirst", { 0.0 }, true },
    DegenerateRateCase { "negativeFirst", { -44100.0 }, true },
    DegenerateRateCase { "zeroAfterARealRate", { 44100.0, 0.0 }, false }),
    CaseName{});

struct BlockChangeCase
{
    friend std::ostream& operator<< (std::ostream& os, const BlockChangeCase& c) { return os << c.name; }

    const char* name;
    std::vector<int> changedParameters;
};

class ProcessorChangeBeforeBlock : public ::testing::TestWithParam<BlockChangeCase> {};

// The processor must sound exactly like the engine given the same targets at the same block
// boundaries: a change made before a block is in effect for that whole block.
TEST_P (ProcessorChangeBeforeBlock, isInEffectForThatBlock)
{
    constexpr std::array<float, 7> otherSettings { 80.0f, 1.0f, 5000.0f, 70.0f, 4.0f, 3000.0f, -24.0f };
    constexpr int blockSize = 256;

    KorvaneAudioProcessor processor;
    TubeSaturator reference;
    setParameters (processor, busySettings);

    processor.prepareToPlay (44100.0, blockSize);
    // The reference gets the same rate, block size and channel count, and below the same targets
    // at the same moments.
    reference.prepare ({ 44100.0, (juce::uint32) blockSize, 2 });
    reference.setTargets (targetsFrom (rawValues (processor)));

    juce::AudioBuffer<float> actual (2, blockSize), expected (2, blockSize);
    for (int b = 0; b < 4; ++b)
    {
        SCOPED_TRACE ("block " + std::to_string (b));
        // Changes happen only before block 1. Blocks 2 and 3 then check that the ramps go on
        // identically in both engines.
        if (b == 1)
        {
            for (const auto i : GetParam().changedParameters)
                setParameter (processor, i, otherSettings[(size_t) i]);
            reference.setTargets (targetsFrom (rawValues (processor)));
        }

        fillSignal (actual, b * blockSize);
        fillSignal (expected, b * blockSize);
        process (processor, actual);
        process (reference, expected);
        // Any difference in samples means the processor applied the change at a different point
        // from the reference.
        EXPECT_TRUE (sameSamples (actual, expected));

        auto ours = smoothersOf (processor.saturator);
        auto theirs = smoothersOf (reference);
        const auto raw = rawValues (processor);
        for (size_t i = 0; i < 7; ++i)
        {
            SCOPED_TRACE (parameterIds[i]);
            EXPECT_EQ (ours[i]->getTargetValue(), raw[i]);
            // Exact equality: the processor's smoothers must follow the reference draw for draw.
            EXPECT_EQ (ours[i]->getCurrentValue(), theirs[i]->getCurrentValue());
            EXPECT_EQ (ours[i]->isSmoothing(), theirs[i]->isSmoothing());
        }
    }
}

INSTANTIATE_TEST_SUITE_P (ProcessorTable, ProcessorChangeBeforeBlock, ::testing::Values (
    BlockChangeCase { "nothing", {} },
    BlockChangeCase { "beautyAmount", { 0 } },
    BlockChangeCase { "beastFilter", { 5 } },
    BlockChangeCase { "output", { 6 } },
    BlockChangeCase { "everyParameter", { 0, 1, 2, 3, 4, 5, 6 } }),
    CaseName{});

//==============================================================================
// Channels.

class ProcessorAcceptedLayout : public ::testing::TestWithParam<int> {};

// With either accepted layout inputs and outputs match, so every channel reaches the engine as it came.
TEST_P (ProcessorAcceptedLayout, clearsNoChannel)
{
    const auto channels = GetParam();
    // One channel gives the mono set and two give the stereo set, the only two layouts the
    // processor accepts.
    const auto set = AudioChannelSet::canonicalChannelSet (channels);
    KorvaneAudioProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (set, set)));
    processor.prepareToPlay (44100.0, 128);

    TubeSaturator reference;
    reference.prepare ({ 44100.0, 128, (juce::uint32) channels });
    reference.setTargets (targetsFrom (rawValues (processor)));

    juce::AudioBuffer<float> actual (channels, 128), expected (channels, 128);
    fillSignal (actual);
    fillSignal (expected);
    process (processor, actual);
    process (reference, expected);

    EXPECT_TRUE (sameSamples (actual, expected));
    // A non-zero magnitude on every channel shows that none was cleared on its way to the engine.
    for (int ch = 0; ch < channels; ++ch)
        EXPECT_GT (actual.getMagnitude (ch, 0, 128), 0.0f) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P (ProcessorMonoAndStereo, ProcessorAcceptedLayout, ::testing::Values (1, 2));

namespace
{
    // Accepts any layout, so that the processor can be given more outputs than inputs, as a host
    // with a looser layout negotiation could.
    struct AnyLayoutProcessor : KorvaneAudioProcessor
    {
        // Accepts every layout, so the mono-to-stereo request below goes through.
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };
}

TEST (ProcessorCore, clearsOutputChannelsThatHaveNoInput)
{
    AnyLayoutProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (AudioChannelSet::mono(), AudioChannelSet::stereo())));
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);
    processor.prepareToPlay (44100.0, 128);

    TubeSaturator reference;
    reference.prepare ({ 44100.0, 128, 2 });
    reference.setTargets (targetsFrom (rawValues (processor)));

    juce::AudioBuffer<float> actual (2, 128), expected (2, 128);
    fillSignal (actual); // channel 1 holds whatever the host left there
    fillSignal (expected);
    // The reference's channel 1 is cleared first, matching the processor clearing an output
    // channel that has no input before the engine sees it.
    expected.clear (1, 0, 128);
    process (processor, actual);
    process (reference, expected);

    EXPECT_TRUE (sameSamples (actual, expected));
    // The extra output channel must come out silent, not carry the leftover host data.
    EXPECT_EQ (actual.getMagnitude (1, 0, 128), 0.0f);
}

//==============================================================================
// Lifetime and degenerate calls.

TEST (ProcessorCore, constructsAndDestroysWithoutSideEffects)
{
    KorvaneAudioProcessor lasting;
    setParameters (lasting, busySettings);
    lasting.prepareToPlay (44100.0, 64);
    const auto lastingValues = rawValues (lasting);
    juce::AudioBuffer<float> block (2, 64);
    fillSignal (block);
    process (lasting, block);
    // Snapshot of one ramp in progress, used to check that the objects created below do not
    // disturb it.
    const auto lastingRamp = rampOf (lasting.saturator.beautyAmount);

    for (int i = 0; i < 25; ++i)
    {
        KorvaneAudioProcessor temporary;
        // A fresh processor starts at the default value of its first parameter, not at the lasting
        // processor's settings, so the two share no parameter state.
        EXPECT_EQ (rawValues (temporary)[0], 0.0f);
    }
    {
        // These are destroyed through juce::AudioProcessor pointers when the scope ends, the way a
        // host deletes them.
        std::vector<std::unique_ptr<juce::AudioProcessor>> many;
        for (int i = 0; i < 25; ++i)
            many.push_back (std::make_unique<KorvaneAudioProcessor>());
    }

    EXPECT_EQ (rawValues (lasting), lastingValues);
    const auto ramp = rampOf (lasting.saturator.beautyAmount);
    EXPECT_EQ (ramp.value, lastingRamp.value);
    EXPECT_EQ (ramp.remaining, lastingRamp.remaining);
}

namespace
{
    // Records that its destructor ran, and which block of which size was freed.
    struct TrackedProcessor : KorvaneAudioProcessor
    {
        // Counts destructor runs, so deletion through a base without the full chain shows up as 0.
        ~TrackedProcessor() override { ++destroyed; }

        // A class-specific new paired with the sized delete below, so the block freed can be
        // compared with the one allocated here.
        static void* operator new (std::size_t size) { return ::operator new (size); }

        // Through a virtual destructor, the most-derived class's deallocation function is chosen
        // and given that class's full size, which the test records.
        static void operator delete (void* block, std::size_t size)
        {
            freedBlock = block;
            freedSize = size;
            ::operator delete (block);
        }

        // Shared by every run of destroyThrough, which resets them before each deletion.
        static inline int destroyed = 0;
        static inline void* freedBlock = nullptr;
        static inline std::size_t freedSize = 0;
    };
}

// A host deletes the processor through juce::AudioProcessor; the parameter state may hold it as a
// listener. Deleting through either base must run the whole destructor chain and free the block
// that was allocated, at its full size.
TEST (ProcessorCore, destroysThroughEitherBase)
{
    // toBase turns the object into one particular base pointer, and the object is deleted through
    // that pointer.
    const auto destroyThrough = [] (auto toBase)
    {
        TrackedProcessor::destroyed = 0;
        TrackedProcessor::freedBlock = nullptr;
        TrackedProcessor::freedSize = 0;

        auto* object = new TrackedProcessor();
        const void* block = object;
        auto* base = toBase (object);
        // Records whether converting to this base moved the pointer, so the listener case can
        // prove it really tested an offset base.
        const bool baseIsOffset = static_cast<const void*> (base) != block;
        delete base;

        EXPECT_EQ (TrackedProcessor::destroyed, 1);
        EXPECT_EQ (TrackedProcessor::freedBlock, block);
        EXPECT_EQ (TrackedProcessor::freedSize, sizeof (TrackedProcessor));
        return baseIsOffset;
    };

    // The AudioProcessor base's offset is not checked; only the deletion results matter here.
    destroyThrough ([] (TrackedProcessor* p) -> juce::AudioProcessor* { return p; });

    // The listener is the second base: its pointer is not the object's address.
    EXPECT_TRUE (destroyThrough ([] (TrackedProcessor* p) -> juce::AudioProcessorValueTreeState::Listener* { return p; }));
}

struct EmptyBlockCase
{
    friend std::ostream& operator<< (std::ostream& os, const EmptyBlockCase& c) { return os << c.name; }

    const char* name;
    int channels, samples;
};

class ProcessorEmptyBlock : public ::testing::TestWithParam<EmptyBlockCase> {};

TEST_P (ProcessorEmptyBlock, changesNothing)
{
    const auto& c = GetParam();

    { // before any prepare
        // An empty block before any prepare must not fail, whatever the channel and sample counts.
        KorvaneAudioProcessor unprepared;
        juce::AudioBuffer<float> empty (c.channels, c.samples);
        process (unprepared, empty);
    }

    KorvaneAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    // Parameters are set after the prepare, so the smoothers are mid-ramp when the empty blocks
    // arrive.
    setParameters (processor, busySettings);
    juce::AudioBuffer<float> block (2, 8);
    fillSignal (block);
    process (processor, block);

    auto smoothers = smoothersOf (processor.saturator);
    std::array<Ramp, 7> before;
    for (size_t i = 0; i < 7; ++i)
        before[i] = rampOf (*smoothers[i]);

    // Three empty blocks in a row; each must leave every ramp exactly where it was, with no draws
    // used.
    for (int i = 0; i < 3; ++i)
    {
        juce::AudioBuffer<float> empty (c.channels, c.samples);
        process (processor, empty);
    }

    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (parameterIds[i]);
        const auto after = rampOf (*smoothers[i]);
        EXPECT_EQ (after.value, before[i].value);
        EXPECT_EQ (after.target, before[i].target);
        EXPECT_EQ (after.remaining, before[i].remaining);
    }
}

// The cases cover channels with no samples, no channels and no samples, and samples with no
// channels.
INSTANTIATE_TEST_SUITE_P (ProcessorTable, ProcessorEmptyBlock, ::testing::Values (
    EmptyBlockCase { "stereoWithoutSamples", 2, 0 },
    EmptyBlockCase { "noChannelsNoSamples", 0, 0 },
    EmptyBlockCase { "noChannelsWithSamples", 0, 64 }),
    CaseName{});
