/*
 * Checks, through a loaded instance, how each parameter turns normalised values into display text
 * and typed text back into values, and that NaN, whether typed or restored from state, leaves
 * values finite. The helpers look parameters up by display name in facts::inLayoutOrder and
 * rebuild their ranges, so the tables can be written in plain units and converted to and from the
 * host's 0..1 scale. storedValues reads the component state back as PARAM elements to see what the
 * plug-in itself holds. applyHostEdits runs one silent block so that edits reach the plug-in
 * before that state is read.
 */
#include "support/ComponentState.h"
#include "HostFixture.h"
#include "processor/ParameterFacts.h"

#include <cmath>
#include <limits>
#include <map>

// The parameter texts as a VST3 host sees them: shown with a maximum length of 128 and typed text
// passed on untouched, both through the component controller of the loaded bundle.

namespace
{
    namespace facts = parameter_facts;

    // The parameter a host lists under this name.
    const facts::Parameter& parameterNamed (const juce::String& name)
    {
        for (const auto& parameter : facts::inLayoutOrder)
            if (name == parameter.name)
                return parameter;

        // ADD_FAILURE does not stop the test, so the first parameter is returned to give callers a
        // valid reference while the failure is still recorded.
        ADD_FAILURE() << "no parameter named " << name;
        return facts::inLayoutOrder[0];
    }

    juce::NormalisableRange<float> rangeOf (const juce::String& name)
    {
        const auto& range = parameterNamed (name).range;
        // Copies start, end, interval and skew, so convertTo0to1, convertFrom0to1 and
        // snapToLegalValue follow the parameter's own spacing and skew.
        return { range.start, range.end, range.interval, range.skew };
    }

    juce::String idOfName (const juce::String& name) { return parameterNamed (name).id; }

    // The parameters whose texts are numbers.
    const char* const numericNames[] { facts::beauty.name, facts::beast.name, facts::beautyFilter.name,
                                       facts::beastFilter.name, facts::output.name };

    // The plug-in's own values, read from the state its component writes.
    std::map<juce::String, juce::String> storedValues (juce::AudioPluginInstance& instance)
    {
        std::map<juce::String, juce::String> values;
        const auto bytes = componentstate::get (instance);

        // getXmlFromBinary returns null for bytes it cannot parse; the map then stays empty, and
        // the callers' count checks fail instead of reading a missing entry.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize()))
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                values[param->getStringAttribute ("id")] = param->getStringAttribute ("value");

        return values;
    }

    void applyHostEdits (juce::AudioPluginInstance& instance)
    {
        // A cleared stereo block of 512 samples; processing it only delivers pending parameter
        // changes and leaves no audio behind.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        hostfixture::process (instance, block);
    }
}

TEST (ParameterTextThroughHost, shownTextsReachTheHostUnchanged)
{
    auto instance = hostfixture::createInstance();
    ASSERT_NE (instance, nullptr);

    struct Case { const char* name; float value; const char* expected; };
    // Off positions show as text: Beauty Filter at 10000 reads "OFF", while 9999 still reads "9999
    // Hz". Output at 0 reads "0", not "0.00".
    const Case cases[]
    {
        { "Beauty",          37.5f, "37.50" },
        { "Beauty",           0.0f, "0.00" },
        { "Beast",          100.0f, "100.00" },
        { "Beauty Type",      0.0f, "A" },
        { "Beauty Type",      2.0f, "C" },
        { "Beast Type",       1.0f, "W" },
        { "Beast Type",       4.0f, "Z" },
        { "Beauty Filter", 10000.0f, "OFF" },
        { "Beauty Filter",  9999.0f, "9999 Hz" },
        { "Beauty Filter",  1000.0f, "1000 Hz" },
        { "Beast Filter",   8000.0f, "OFF" },
        { "Beast Filter",    500.0f, "500 Hz" },
        { "Output",            0.0f, "0" },
        { "Output",          -12.5f, "-12.50" },
        { "Output",          -36.0f, "-36.00" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = hostfixture::findParameter (*instance, c.name);
        ASSERT_NE (parameter, nullptr);
        // Plain values go to 0..1 through the rebuilt range before getText; for example, Beauty at
        // 37.5 is asked for at that point of its range, with a maximum length of 128.
        EXPECT_EQ (parameter->getText (rangeOf (c.name).convertTo0to1 (c.value), 128), juce::String (c.expected))
            << c.name << " " << c.value;
    }
}

TEST (ParameterTextThroughHost, typedTextReachesThePlugInUntouched)
{
    auto instance = hostfixture::createInstance();
    ASSERT_NE (instance, nullptr);

    struct Case { const char* name; const char* text; float expected; };
    // The table expects exact matching: "c" and " C" fall to the first choice (0), and "off" and
    // "OFF " fall to the lowest cutoff (200). Out-of-range numbers clamp, so "12000" gives 10000
    // and "-50" gives -36. "-6,5" is read only up to the comma, giving -6.
    const Case cases[]
    {
        { "Beauty",        "12.5 %",  12.5f },
        { "Beauty",        "",         0.0f },
        { "Beauty Type",   "C",        2.0f },
        { "Beauty Type",   "c",        0.0f },
        { "Beauty Type",   " C",       0.0f },
        { "Beast Type",    "B",        0.0f },
        { "Beast Type",    "Y",        3.0f },
        { "Beauty Filter", "OFF",   10000.0f },
        { "Beauty Filter", "off",     200.0f },
        { "Beauty Filter", "OFF ",    200.0f },
        { "Beauty Filter", "9999 Hz", 9999.0f },
        { "Beauty Filter", "12000", 10000.0f },
        { "Beast Filter",  "100",     500.0f },
        { "Output",        "-6 dB",    -6.0f },
        { "Output",        "-6,5",     -6.0f },
        { "Output",        "",          0.0f },
        { "Output",        "-50",     -36.0f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = hostfixture::findParameter (*instance, c.name);
        ASSERT_NE (parameter, nullptr);
        const auto& range = rangeOf (c.name);
        // getValueForText returns a normalised value; mapping it back and snapping it lets the
        // table compare in plain units, so "Y" comes back as 3.
        EXPECT_FLOAT_EQ (range.snapToLegalValue (range.convertFrom0to1 (parameter->getValueForText (c.text))), c.expected)
            << c.name << " '" << c.text << "'";
    }
}

TEST (ParameterTextThroughHost, notANumberTypedInTheHostKeepsParametersFinite)
{
    auto instance = hostfixture::createInstance();
    ASSERT_NE (instance, nullptr);

    // The text each numeric parameter must show once NaN has put it at the start of its range.
    const std::map<juce::String, juce::String> expectedText
    {
        { facts::beauty.name, "0.00" }, { facts::beast.name, "0.00" }, { facts::beautyFilter.name, "200 Hz" },
        { facts::beastFilter.name, "500 Hz" }, { facts::output.name, "0" },
    };

    for (const auto* name : numericNames)
        for (const auto* text : { "nan", "NaN", "-nan" })
        {
            SCOPED_TRACE (juce::String (name) + " typed as '" + text + "'");
            auto* parameter = hostfixture::findParameter (*instance, name);
            ASSERT_NE (parameter, nullptr);

            // Starting from 0.5 means that landing at the range start is a visible move, not a
            // leftover default.
            hostfixture::setNormalised (*parameter, 0.5f);
            applyHostEdits (*instance);

            // The value for NaN text must already be finite and inside 0..1 before it is handed
            // back to the parameter.
            const auto normalised = parameter->getValueForText (text);
            ASSERT_TRUE (std::isfinite (normalised));
            EXPECT_GE (normalised, 0.0f);
            EXPECT_LE (normalised, 1.0f);

            hostfixture::setNormalised (*parameter, normalised);
            applyHostEdits (*instance);

            EXPECT_EQ (parameter->getText (parameter->getValue(), 128), expectedText.at (name));

            // Both the shown text and the plug-in's stored value must sit at the range start;
            // snapToLegalValue (0) clamps 0 into the range, giving 200 for Beauty Filter.
            const auto stored = storedValues (*instance);
            ASSERT_EQ (stored.count (idOfName (name)), 1u);
            const auto value = stored.at (idOfName (name)).getFloatValue();
            EXPECT_TRUE (std::isfinite (value)) << stored.at (idOfName (name));
            EXPECT_FLOAT_EQ (value, rangeOf (name).snapToLegalValue (0.0f));
        }
}

TEST (ParameterTextThroughHost, notANumberInARestoredStateKeepsParametersFinite)
{
    auto instance = hostfixture::createInstance();
    ASSERT_NE (instance, nullptr);

    for (const auto* text : { "nan", "NaN", "-nan" })
    {
        SCOPED_TRACE (text);

        for (const auto* name : numericNames)
            hostfixture::setNormalised (*hostfixture::findParameter (*instance, name), 0.5f);
        applyHostEdits (*instance);

        juce::XmlElement state ("PARAMETERS");

        // Every parameter in the layout, the choice ones included, gets the NaN text as its stored
        // value.
        for (const auto& parameter : facts::inLayoutOrder)
        {
            auto* param = state.createNewChildElement ("PARAM");
            param->setAttribute ("id", parameter.id);
            param->setAttribute ("value", text);
        }

        juce::MemoryBlock bytes;
        // copyXmlToBinary produces the same binary form that storedValues reads back with
        // getXmlFromBinary; the block processed afterwards lets the restored values take effect.
        juce::AudioProcessor::copyXmlToBinary (state, bytes);
        componentstate::set (*instance, bytes);
        applyHostEdits (*instance);

        const auto stored = storedValues (*instance);

        for (const auto* name : numericNames)
        {
            const auto id = idOfName (name);
            ASSERT_EQ (stored.count (id), 1u) << id;
            EXPECT_FLOAT_EQ (stored.at (id).getFloatValue(), rangeOf (name).snapToLegalValue (0.0f)) << id << " stored as " << stored.at (id);

            auto* parameter = hostfixture::findParameter (*instance, name);
            ASSERT_NE (parameter, nullptr);
            // A finite normalised value is required as well as the stored one, since the host
            // reads getValue directly.
            EXPECT_TRUE (std::isfinite (parameter->getValue())) << name;
        }
    }
}
