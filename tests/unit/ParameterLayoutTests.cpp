/*
 * Checks the processor's seven published parameters against the expected table `layout`: their
 * order and attributes, ranges, defaults, snapping of normalised positions, text shown and parsed,
 * and what happens when not-a-number or infinity arrives by host write, typed text, restored state
 * or a value object. `ParameterLayout::settle` writes a normalised value as a host would and reads
 * back the value in range units. `HostNotifications` records each change the host would be told
 * of, so the NaN tests can check both the stored value and what was passed on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "processor/ParameterIds.h"
#include "processor/ParameterTextConversions.h"
#include "processor/PluginProcessor.h"
#include "ParameterFixture.h"

#include <cmath>
#include <limits>

namespace
{
    // One expected parameter; the two constant references tie the processor's id and name
    // constants to the literal strings, so a changed constant fails the first test.
    struct PublishedParameter
    {
        const juce::String& idConstant;
        const juce::String& nameConstant;
        const char* id;
        const char* name;
        // normalisedDefault is the default's place on the 0..1 travel: output's default 0 dB is
        // the top of -36..0, so 1.0, and each filter defaults to its top cutoff, also 1.0.
        float start, end, interval, skew, defaultValue, normalisedDefault;
    };

    // Rows follow the processor's parameter order, since the first test compares by index.
    const PublishedParameter layout[]
    {
        { BEAUTY_ID,        BEAUTY_NAME,        "beauty",       "Beauty",          0.0f,   100.0f, 0.01f, 1.0f,     0.0f, 0.0f },
        { BEAUTY_TYPE_ID,   BEAUTY_TYPE_NAME,   "beautyType",   "Beauty Type",     0.0f,     4.0f, 1.0f,  1.0f,     0.0f, 0.0f },
        { BEAUTY_FILTER_ID, BEAUTY_FILTER_NAME, "beautyFilter", "Beauty Filter", 200.0f, 10000.0f, 1.0f,  0.5f, 10000.0f, 1.0f },
        { BEAST_ID,         BEAST_NAME,         "beast",        "Beast",           0.0f,   100.0f, 0.01f, 1.0f,     0.0f, 0.0f },
        { BEAST_TYPE_ID,    BEAST_TYPE_NAME,    "beastType",    "Beast Type",      0.0f,     4.0f, 1.0f,  1.0f,     0.0f, 0.0f },
        { BEAST_FILTER_ID,  BEAST_FILTER_NAME,  "beastFilter",  "Beast Filter",  500.0f,  8000.0f, 1.0f,  0.5f,  8000.0f, 1.0f },
        { OUTPUT_ID,        OUTPUT_NAME,        "output",       "Output",        -36.0f,     0.0f, 0.01f, 1.0f,     0.0f, 1.0f },
    };

    // The five parameters whose NaN fallback differs from the value at position 0.5; the type
    // parameters are left out.
    const juce::String* const numericIds[] { &BEAUTY_ID, &BEAST_ID, &BEAUTY_FILTER_ID, &BEAST_FILTER_ID, &OUTPUT_ID };

    class ParameterLayout : public ParameterFixture
    {
    protected:
        // Sets a normalised value the way a host does and returns the legal value the parameter holds.
        float settle (const juce::String& id, float normalised)
        {
            // The host writes a normalised position; rawValue returns it after the parameter has
            // snapped and mapped it into range units.
            parameter (id).setValueNotifyingHost (normalised);
            return rawValue (id);
        }
    };
}

TEST_F (ParameterLayout, listsSevenParametersInOrderWithTheirAttributes)
{
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 7);

    for (int i = 0; i < 7; ++i)
    {
        const auto& published = layout[i];
        SCOPED_TRACE (published.id);
        EXPECT_EQ (published.idConstant, juce::String (published.id));
        EXPECT_EQ (published.nameConstant, juce::String (published.name));

        // Each parameter must be a float parameter, including the two type parameters with
        // interval 1, which still report as not discrete.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_EQ (p->paramID, juce::String (published.id));
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (1024), juce::String (published.name));
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_FALSE (p->isDiscrete());
        EXPECT_FALSE (p->isBoolean());

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, published.start);
        EXPECT_EQ (range.end, published.end);
        EXPECT_EQ (range.interval, published.interval);
        EXPECT_EQ (range.skew, published.skew);
        EXPECT_FALSE (range.symmetricSkew);
    }
}

// The ranges carry their own snapping only to catch NaN; every number must snap, map and
// normalise exactly as the framework's plain range of the same start, end, interval and skew.
TEST_F (ParameterLayout, rangesSnapAndMapLikeTheFrameworksPlainRange)
{
    for (const auto& published : layout)
    {
        SCOPED_TRACE (published.id);
        const auto& range = parameter (published.id).getNormalisableRange();
        const juce::NormalisableRange<float> plain (published.start, published.end, published.interval, published.skew);
        const auto span = published.end - published.start;

        // Values run from 20% below the start to 20% above the end, each shifted by half an
        // interval so that most fall between two legal steps; this tests clamping and rounding
        // together. For beauty, i = 0 gives about 0.005, midway between 0 and 0.01.
        for (int i = -2000; i <= 12000; ++i)
        {
            const auto v = published.start + span * (float) i / 10000.0f + published.interval * 0.5f;
            ASSERT_TRUE (juce::exactlyEqual (range.snapToLegalValue (v), plain.snapToLegalValue (v))) << v;
        }

        // 1001 evenly spaced positions, each mapped to a value and back, must match the plain
        // range in both directions.
        for (int i = 0; i <= 1000; ++i)
        {
            const auto p = (float) i / 1000.0f;
            const auto v = plain.convertFrom0to1 (p);
            ASSERT_TRUE (juce::exactlyEqual (range.convertFrom0to1 (p), v)) << p;
            ASSERT_TRUE (juce::exactlyEqual (range.convertTo0to1 (v), plain.convertTo0to1 (v))) << v;
        }

        for (const auto v : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
            EXPECT_TRUE (juce::exactlyEqual (range.snapToLegalValue (v), plain.snapToLegalValue (v)));
    }
}

TEST_F (ParameterLayout, startsAtTheDefaults)
{
    for (const auto& published : layout)
    {
        SCOPED_TRACE (published.id);
        // The raw value is in range units and getValue is normalised, so both columns of the table
        // are checked.
        EXPECT_EQ (rawValue (published.id), published.defaultValue);
        EXPECT_EQ (parameter (published.id).getDefaultValue(), published.normalisedDefault);
        EXPECT_EQ (parameter (published.id).getValue(), published.normalisedDefault);
    }
}

TEST_F (ParameterLayout, normalisedPositionsSettleOnLegalValues)
{
    struct Case { const char* id; float normalised; float expected; };
    // Worked values: cutoffs use skew 0.5, so position p maps to start + span * p squared.
    // beautyFilter at 0.5 gives 200 + 9800 * 0.25 = 2650, and beastFilter gives 500 + 7500 * 0.25
    // = 2375. Output is linear: -36 + 36 * 0.5 = -18. Positions outside 0..1 clamp to the ends.
    const Case cases[]
    {
        { "beauty",       0.5f,     50.0f },
        { "beast",        0.5f,     50.0f },
        { "beautyType",   0.5f,      2.0f },
        { "beastType",    0.5f,      2.0f },
        { "beautyFilter", 0.5f,   2650.0f },
        { "beastFilter",  0.5f,   2375.0f },
        { "output",       0.5f,    -18.0f },
        { "beautyFilter", 0.25f,   813.0f },  // 812.5 Hz: halves go up
        { "beautyType",   0.6f,      2.0f },  // 2.4
        { "beautyType",   0.625f,    3.0f },  // 2.5
        { "beautyType",   0.65f,     3.0f },  // 2.6
        { "output",       1.5f,      0.0f },
        { "output",      -0.5f,    -36.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.normalised));
        EXPECT_FLOAT_EQ (settle (c.id, c.normalised), c.expected);
    }

    // Confirms that the 0.25 case above lands exactly on a half before snapping, so 813 really
    // shows a half rounding up.
    EXPECT_FLOAT_EQ (parameter (BEAUTY_FILTER_ID).getNormalisableRange().convertFrom0to1 (0.25f), 812.5f);
}

TEST_F (ParameterLayout, cutoffsAreQuadraticInTheControlsTravel)
{
    // Worked values: sqrt((1000 - 200) / 9800) is 0.2857 and sqrt((1000 - 500) / 7500) is 0.2582.
    EXPECT_NEAR (parameter (BEAUTY_FILTER_ID).convertTo0to1 (1000.0f), 0.2857f, 1.0e-4f);
    EXPECT_NEAR (parameter (BEAST_FILTER_ID).convertTo0to1 (1000.0f), 0.2582f, 1.0e-4f);
}

TEST_F (ParameterLayout, amountsShowTwoDecimalsCutToTheMaximumLength)
{
    struct Case { float value; int maximumLength; const char* expected; };
    // A maximum length of 0, or one longer than the text, leaves "37.50" whole; a smaller length
    // keeps that many leading characters.
    const Case cases[]
    {
        { 37.5f,   0, "37.50" },
        { 37.5f, 128, "37.50" },
        { 37.5f,   2, "37" },
        { 37.5f,   1, "3" },
        {  0.0f,   0, "0.00" },
        { 100.0f,  0, "100.00" },
        {  0.01f,  0, "0.01" },
    };

    for (const auto* id : { "beauty", "beast" })
        for (const auto& c : cases)
        {
            auto& p = parameter (id);
            // getText takes a normalised position, so each value is converted first.
            EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), c.maximumLength), juce::String (c.expected))
                << id << " " << c.value << " length " << c.maximumLength;
        }
}

TEST_F (ParameterLayout, typedTextSetsTheNumberItStartsWith)
{
    struct Case { const char* id; const char* text; float expected; };
    // Text that does not begin with a number, such as "loud", "" or "%12", gives 0, which is then
    // clamped into the range; numbers outside the range clamp as well, so "150" gives 100 and
    // "12000" Hz gives 10000.
    const Case cases[]
    {
        { "beauty",       "12.5 %",  12.5f },
        { "beauty",       "  42",    42.0f },
        { "beast",        "12.5 %",  12.5f },
        { "beauty",       "loud",     0.0f },
        { "beauty",       "",         0.0f },
        { "beast",        "%12",      0.0f },
        { "beauty",       "150",    100.0f },
        { "beauty",       "-3",       0.0f },
        { "beauty",       "inf",    100.0f },
        { "beauty",       "-inf",     0.0f },
        { "beautyFilter", "12000",  10000.0f },
        { "beautyFilter", "inf",    10000.0f },
        { "beautyFilter", "-inf",     200.0f },
        { "beastFilter",  "inf",     8000.0f },
        { "output",       "inf",        0.0f },
        { "output",       "-inf",     -36.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (valueForText (c.id, c.text), c.expected) << c.id << " '" << c.text << "'";
}

// The number reader takes "nan" for not-a-number; it must count as no number, i.e. the value 0
// snapped into the range, and never become a parameter's value.
TEST_F (ParameterLayout, notANumberTextCountsAsNoNumber)
{
    struct Case { const char* id; float expected; };
    // Zero snapped into each range: 0 lies below both filter ranges, so each filter gets its
    // start, while output's range -36..0 already holds 0.
    const Case cases[]
    {
        { "beauty", 0.0f }, { "beautyType", 0.0f }, { "beautyFilter", 200.0f },
        { "beast",  0.0f }, { "beastType",  0.0f }, { "beastFilter",  500.0f }, { "output", 0.0f },
    };

    for (const auto& c : cases)
        for (const auto* text : { "nan", "NaN", "NAN", "-nan", "+nan", "  nan", "nan Hz", "-NaN dB" })
        {
            auto& p = parameter (c.id);
            const auto normalised = p.getValueForText (text);
            // The normalised result must be finite, not only the value it maps to.
            ASSERT_TRUE (std::isfinite (normalised)) << c.id << " '" << text << "'";
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (normalised), c.expected) << c.id << " '" << text << "'";
        }
}

TEST_F (ParameterLayout, notANumberNormalisedValueCountsAsZeroInRangeUnits)
{
    struct Case { const char* id; float expected; };
    const Case cases[]
    {
        { "beauty", 0.0f }, { "beautyType", 0.0f }, { "beautyFilter", 200.0f },
        { "beast",  0.0f }, { "beastType",  0.0f }, { "beastFilter",  500.0f }, { "output", 0.0f },
    };

    for (const auto& c : cases)
        for (const auto nan : { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN() })
        {
            // Starting from position 0.5 makes the expected values differ from the current ones,
            // so a NaN that was ignored rather than mapped would show up (beauty would stay at
            // 50).
            settle (c.id, 0.5f);
            const auto value = settle (c.id, nan);
            ASSERT_TRUE (std::isfinite (parameter (c.id).getValue())) << c.id;
            EXPECT_FLOAT_EQ (value, c.expected) << c.id;
        }

    // Infinity needs nothing of its own: the clamping puts it on the nearer end.
    EXPECT_FLOAT_EQ (settle ("beautyFilter", std::numeric_limits<float>::infinity()), 10000.0f);
    EXPECT_FLOAT_EQ (settle ("output", -std::numeric_limits<float>::infinity()), -36.0f);
}

// What the host hears about parameter changes: the wrapper passes these values on as they are.
struct HostNotifications : juce::AudioProcessorListener
{
    // Records the index and normalised value of each change in arrival order.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values.push_back ({ index, value }); }
    // Required by the listener interface; structural changes are not checked.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    bool allFinite() const
    {
        return std::all_of (values.begin(), values.end(), [] (auto& v) { return std::isfinite (v.second); });
    }

    std::vector<std::pair<int, float>> values;
};

TEST_F (ParameterLayout, restoredStateWithNotANumberKeepsParametersFinite)
{
    for (const auto* nanText : { "nan", "NaN", "-nan" })
    {
        // Moves the numeric parameters off their defaults, so each expected value below can only
        // come from the restore.
        for (const auto* id : numericIds)
            settle (*id, 0.5f);

        // One PARAM child for each published parameter, every value attribute set to the same NaN
        // text.
        juce::XmlElement state ("PARAMETERS");
        for (const auto& published : layout)
        {
            auto* param = state.createNewChildElement ("PARAM");
            param->setAttribute ("id", published.id);
            param->setAttribute ("value", nanText);
        }

        juce::MemoryBlock bytes;
        // Wraps the XML in the framework's binary form, the form hosts pass to
        // setStateInformation.
        juce::AudioProcessor::copyXmlToBinary (state, bytes);
        HostNotifications host;
        // The listener is attached only around the restore, so the recorded values come from it
        // alone; the non-empty check keeps allFinite from passing on no notifications at all.
        processor.addListener (&host);
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
        processor.removeListener (&host);
        EXPECT_FALSE (host.values.empty());
        EXPECT_TRUE (host.allFinite()) << "the host was told of a NaN value";

        const std::pair<const char*, float> expected[]
        {
            { "beauty", 0.0f }, { "beast", 0.0f }, { "beautyFilter", 200.0f }, { "beastFilter", 500.0f }, { "output", 0.0f },
        };

        for (const auto& [id, value] : expected)
        {
            SCOPED_TRACE (juce::String (id) + " restored from '" + nanText + "'");
            ASSERT_TRUE (std::isfinite (parameter (id).getValue()));
            EXPECT_FLOAT_EQ (rawValue (id), value);
        }
    }
}

TEST_F (ParameterLayout, valueObjectWrittenWithNotANumberKeepsParametersFinite)
{
    struct Case { const char* id; float expected; };
    const Case cases[]
    {
        { "output", 0.0f }, { "beauty", 0.0f }, { "beast", 0.0f }, { "beautyFilter", 200.0f }, { "beastFilter", 500.0f },
    };

    for (const auto& c : cases)
        for (const auto* text : { "nan", "NaN", "-nan" })
        {
            settle (c.id, 0.5f);
            HostNotifications host;
            processor.addListener (&host);
            // Assigning text to the parameter's Value writes a string into the state tree, not a
            // number, so this checks the path from the value object to the parameter.
            processor.apvts.getParameterAsValue (c.id) = text;
            processor.removeListener (&host);
            EXPECT_FALSE (host.values.empty());
            EXPECT_TRUE (host.allFinite()) << "the host was told of a NaN value";

            SCOPED_TRACE (juce::String (c.id) + " written as '" + text + "'");
            ASSERT_TRUE (std::isfinite (parameter (c.id).getValue()));
            EXPECT_FLOAT_EQ (rawValue (c.id), c.expected);
        }
}
