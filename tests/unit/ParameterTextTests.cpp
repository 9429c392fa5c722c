/*
 * Checks how each parameter turns a value into display text and how typed text turns back into a
 * value, using the fixture's parameter lookup and the free string functions called directly.
 * textFor goes through the parameter's normalisable range, so it sees the value after the
 * framework snaps it. The direct calls to the ...StringFromValue functions see raw floats,
 * including NaN and out-of-range values. expectEveryLegalValueReadsBack steps through every legal
 * value of every parameter and requires an exact round trip. It runs once in the default locale
 * and again while a CommaLocale is in scope.
 */
#include <gtest/gtest.h>

#include "processor/ParameterIds.h"
#include "processor/ParameterTextConversions.h"
#include "processor/PluginProcessor.h"
#include "CommaLocale.h"
#include "ParameterFixture.h"
#include "support/ParameterLists.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    using StringFromValue = juce::String (*) (float, int);

    constexpr auto allIds = test_support::parameterIds;
    // Only these ids are held to the rule that the maximum length changes nothing. The other ids
    // in allIds are still round-tripped at both lengths.
    const juce::String* const convertingIds[] { &BEAUTY_TYPE_ID, &BEAUTY_FILTER_ID, &BEAST_TYPE_ID, &BEAST_FILTER_ID, &OUTPUT_ID };

    class ParameterText : public ParameterFixture
    {
    protected:

        // What a host or a knob shows for a value in range units (the framework snaps it first).
        juce::String textFor (const juce::String& id, float value, int maximumLength = 128)
        {
            auto& p = parameter (id);
            // getText takes a normalised value, so the range value is mapped to 0..1 first. On the
            // 0..4 curve-type range, 1 becomes 0.25.
            return p.getText (p.getNormalisableRange().convertTo0to1 (value), maximumLength);
        }

        // Every legal value's text reads back to that value, at the host's and the editor's lengths;
        // the converting parameters ignore the maximum length.
        void expectEveryLegalValueReadsBack()
        {
            for (const auto* id : allIds)
            {
                auto& p = parameter (id);
                const auto& range = p.getNormalisableRange();
                // Counts intervals, not values. A 0..4 range with interval 1 gives 4, so k runs 0
                // to 4 and covers five values.
                const auto steps = juce::roundToInt ((range.end - range.start) / range.interval);
                // Compares string contents rather than pointers, because allIds and convertingIds
                // come from different tables.
                const bool converting = std::find_if (std::begin (convertingIds), std::end (convertingIds),
                                                      [id] (const juce::String* c) { return *c == id; })
                                        != std::end (convertingIds);
                int failures = 0;

                // Stops after ten failures per parameter so that one broken conversion does not
                // flood the output. Both failure checks below count toward the limit.
                for (int k = 0; k <= steps && failures < 10; ++k)
                {
                    // start + interval * k can land slightly off the grid through float error, so
                    // it is snapped to the value the parameter would actually hold.
                    const auto value = range.snapToLegalValue (range.start + range.interval * (float) k);
                    const auto normalised = p.convertTo0to1 (value);
                    // If the range mapping itself were not exact, the text comparison below could
                    // not tell a bad conversion from a bad mapping, so the test stops here.
                    ASSERT_EQ (p.convertFrom0to1 (normalised), value) << id;

                    for (const int maximumLength : { 128, 0 })
                    {
                        const auto text = p.getText (normalised, maximumLength);
                        // getValueForText answers in 0..1, so the result is mapped back to range
                        // units before it is compared.
                        const auto readBack = p.convertFrom0to1 (p.getValueForText (text));

                        // No tolerance: a text that rounds away any part of a legal value fails,
                        // for example a display with fewer decimals than the interval.
                        if (! juce::exactlyEqual (readBack, value))
                        {
                            ADD_FAILURE() << id << ": " << value << " shows '" << text << "' which reads back as " << readBack;
                            ++failures;
                        }
                    }

                    // If a length of 1 were honoured, "9999 Hz" would shrink to "9", so any
                    // difference from the 128-character text shows up here.
                    if (converting && p.getText (normalised, 1) != p.getText (normalised, 128))
                    {
                        ADD_FAILURE() << id << ": the text of " << value << " depends on the maximum length";
                        ++failures;
                    }
                }
            }
        }
    };
}

TEST_F (ParameterText, curveTypesShowTheirLetters)
{
    const char* const beauty[] { "A", "B", "C", "D", "E" };
    const char* const beast[]  { "V", "W", "X", "Y", "Z" };

    for (int n = 0; n < 5; ++n)
    {
        EXPECT_EQ (textFor (BEAUTY_TYPE_ID, (float) n), juce::String (beauty[n]));
        EXPECT_EQ (textFor (BEAST_TYPE_ID, (float) n), juce::String (beast[n]));
    }
}

// Direct calls see the raw float. The curve index truncates toward zero, so 1.99 is B and -0.99 is
// A, and anything outside 0..4 after truncation falls back to the first letter.
TEST_F (ParameterText, curveLetterTruncatesTheValueCalledDirectly)
{
    struct Case { float value; const char* beauty; const char* beast; };
    const Case cases[]
    {
        { 0.99f, "A", "V" },
        { 1.0f,  "B", "W" },
        { 1.99f, "B", "W" },
        { 4.99f, "E", "Z" },
        { 5.0f,  "A", "V" },
        { -0.99f, "A", "V" },
        { -1.0f, "A", "V" },
        // No integer at all: shows the first curve rather than converting undefined values.
        { std::numeric_limits<float>::quiet_NaN(), "A", "V" },
        { 1.0e10f, "A", "V" },
        { -1.0e10f, "A", "V" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (beautyTypeStringFromValue (c.value, 0), juce::String (c.beauty)) << c.value;
        EXPECT_EQ (beastTypeStringFromValue (c.value, 0), juce::String (c.beast)) << c.value;
    }
}

// A host value of 0.125 on the 0..4 range is 0.5, which becomes 1 and shows B. A value of 0.12 is
// 0.48, which becomes 0 and shows A.
TEST_F (ParameterText, curveTypeArrivesSnappedFromTheHost)
{
    auto& p = parameter (BEAUTY_TYPE_ID);
    EXPECT_EQ (p.getText (0.125f, 128), "B");   // 0.5 snaps up to 1
    EXPECT_EQ (p.getText (0.12f, 128), "A");
}

// Only the exact upper-case letter of this parameter's own curve is accepted. Other case,
// whitespace, digits, the other parameter's letters, empty text and longer strings all read as 0.
TEST_F (ParameterText, typedCurveLetterMustMatchExactly)
{
    struct Case { const char* id; const char* text; float expected; };
    const Case cases[]
    {
        { "beautyType", "A", 0.0f }, { "beautyType", "C", 2.0f }, { "beautyType", "E", 4.0f },
        { "beautyType", "c", 0.0f }, { "beautyType", " C", 0.0f }, { "beautyType", "C ", 0.0f },
        { "beautyType", "2", 0.0f }, { "beautyType", "W", 0.0f }, { "beautyType", "", 0.0f },
        { "beautyType", "CD", 0.0f },
        { "beastType",  "V", 0.0f }, { "beastType",  "X", 2.0f }, { "beastType",  "Z", 4.0f },
        { "beastType",  "B", 0.0f }, { "beastType",  "x", 0.0f }, { "beastType",  "", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (valueForText (c.id, c.text), c.expected) << c.id << " '" << c.text << "'";

    // Because a rejected letter reads as 0, typing "c" shows A rather than C.
    EXPECT_EQ (textFor (BEAUTY_TYPE_ID, valueForText (BEAUTY_TYPE_ID, "c")), "A");
}

// The top of each cutoff range shows OFF and every other value shows whole hertz. 9999.6 is
// snapped with the range interval before the text is made.
TEST_F (ParameterText, cutoffShowsHertzOrOffAtTheTop)
{
    struct Case { const char* id; float value; const char* expected; };
    const Case cases[]
    {
        { "beautyFilter", 10000.0f, "OFF" },
        { "beautyFilter",  9999.0f, "9999 Hz" },
        { "beautyFilter",  9999.6f, "OFF" },      // snapped to 10000 before it is shown
        { "beautyFilter",  1000.0f, "1000 Hz" },
        { "beautyFilter",   200.0f, "200 Hz" },
        { "beastFilter",   8000.0f, "OFF" },
        { "beastFilter",   7999.0f, "7999 Hz" },
        { "beastFilter",    500.0f, "500 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFor (c.id, c.value), juce::String (c.expected)) << c.id << " " << c.value;
}

TEST_F (ParameterText, cutoffTextCalledDirectlyTruncatesForTheOffTest)
{
    struct Case { StringFromValue function; float value; const char* expected; };
    const Case cases[]
    {
        { beautyFilterStringFromValue,  9999.6f, "9999.6 Hz" },
        { beautyFilterStringFromValue, 10000.5f, "OFF" },
        { beautyFilterStringFromValue, 10001.0f, "10001 Hz" },
        { beastFilterStringFromValue,   7999.6f, "7999.6 Hz" },
        { beastFilterStringFromValue,   8000.5f, "OFF" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.function (c.value, 0), juce::String (c.expected)) << c.value;

    // NaN has no integer part to match the top, so it must not come out as OFF.
    EXPECT_NE (beautyFilterStringFromValue (std::numeric_limits<float>::quiet_NaN(), 0), "OFF");
}

TEST_F (ParameterText, typedCutoffReadsOffOrItsLeadingNumber)
{
    struct Case { const char* id; const char* text; float expected; };
    const Case cases[]
    {
        { "beautyFilter", "OFF",       10000.0f },
        { "beautyFilter", "off",         200.0f },
        { "beautyFilter", "Off",         200.0f },
        { "beautyFilter", " OFF",        200.0f },
        { "beautyFilter", "OFF ",        200.0f },
        { "beautyFilter", "9999 Hz",    9999.0f },
        { "beautyFilter", "  4321 Hz",  4321.0f },
        { "beautyFilter", "\t1000",     1000.0f },
        { "beautyFilter", "5000.4",     5000.0f },
        { "beautyFilter", "5000.5",     5001.0f },
        { "beautyFilter", "1e3",        1000.0f },
        { "beautyFilter", "12000",     10000.0f },
        { "beautyFilter", "Hz",          200.0f },
        { "beautyFilter", "",            200.0f },
        { "beastFilter",  "OFF",        8000.0f },
        { "beastFilter",  "9000",       8000.0f },
        { "beastFilter",  "100",         500.0f },
        { "beastFilter",  "off",         500.0f },
        { "beastFilter",  "",            500.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (valueForText (c.id, c.text), c.expected) << c.id << " '" << c.text << "'";

    // A typed value above the range is clamped to the top and therefore displays as OFF.
    EXPECT_EQ (textFor (BEAUTY_FILTER_ID, valueForText (BEAUTY_FILTER_ID, "12000")), "OFF");
    EXPECT_EQ (textFor (BEAST_FILTER_ID, valueForText (BEAST_FILTER_ID, "9000")), "OFF");
}

TEST_F (ParameterText, outputShowsDecibelsWithTwoDecimalsOrZero)
{
    const auto& range = parameter (OUTPUT_ID).getNormalisableRange();
    // The legal value closest to zero on the negative side. The assertion guards against it
    // snapping to 0, which would make the "-0.01" case meaningless.
    const auto nextToZero = range.snapToLegalValue (-0.01f);
    ASSERT_LT (nextToZero, 0.0f);

    struct Case { float value; const char* expected; };
    const Case cases[]
    {
        {  0.0f,        "0" },
        { -0.0f,        "0" },
        { nextToZero,   "-0.01" },
        { -12.5f,       "-12.50" },
        { -36.0f,       "-36.00" },
        { -6.0f,        "-6.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFor (OUTPUT_ID, c.value), juce::String (c.expected)) << c.value;

    // Direct calls show -0.005 and negative zero as "0", so no near-zero value prints a signed
    // two-decimal zero.
    EXPECT_EQ (outputStringFromValue (-0.005f, 0), "0");
    EXPECT_EQ (outputStringFromValue (-0.0f, 0), "0");
    EXPECT_EQ (outputStringFromValue (-0.01f, 0), "-0.01");
}

// The number is read up to the first character that cannot continue it, so the comma in "-6,5"
// ends it at -6. Results are clamped to -36..0 ("-50" gives -36, "3" gives 0), and text with no
// number gives 0.
TEST_F (ParameterText, typedOutputReadsItsLeadingNumber)
{
    struct Case { const char* text; float expected; };
    const Case cases[]
    {
        { "0",       0.0f },
        { "-6 dB",  -6.0f },
        { "-6,5",   -6.0f },
        { "-12.50", -12.5f },
        { " -3",    -3.0f },
        { "loud",    0.0f },
        { "",        0.0f },
        { "-50",   -36.0f },
        { "3",       0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (valueForText (OUTPUT_ID, c.text), c.expected) << "'" << c.text << "'";
}

// Lengths 0 and 1 must give the same text as 128 for every converting parameter, at both OFF and
// hertz cutoffs and at zero and non-zero output.
TEST_F (ParameterText, maximumLengthNeverChangesAConvertedText)
{
    struct Case { const char* id; float value; };
    const Case cases[]
    {
        { "beautyType", 3.0f }, { "beastType", 1.0f }, { "beautyFilter", 9999.0f }, { "beautyFilter", 10000.0f },
        { "beastFilter", 1234.0f }, { "output", -12.5f }, { "output", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto full = textFor (c.id, c.value, 128);
        EXPECT_EQ (textFor (c.id, c.value, 0), full) << c.id;
        EXPECT_EQ (textFor (c.id, c.value, 1), full) << c.id;
    }
}

TEST_F (ParameterText, everyLegalValueReadsBackFromItsText)
{
    expectEveryLegalValueReadsBack();
}

// While the CommaLocale object is alive, every displayed number must still use a full stop. Beast
// at 1234 is clamped to the top of its range and shows "100.00".
TEST_F (ParameterText, numbersUseAFullStopWhateverTheLocale)
{
    CommaLocale locale;

    struct Case { const char* id; float value; const char* expected; };
    const Case cases[]
    {
        { "beauty",       37.5f,   "37.50" },
        { "beast",      1234.0f,   "100.00" },
        { "beautyFilter", 9999.0f, "9999 Hz" },
        { "beastFilter",  1234.0f, "1234 Hz" },
        { "output",      -12.5f,   "-12.50" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFor (c.id, c.value), juce::String (c.expected)) << c.id;

    EXPECT_EQ (beautyFilterStringFromValue (9999.6f, 0), "9999.6 Hz");
    EXPECT_FLOAT_EQ (valueForText (OUTPUT_ID, "-12.5"), -12.5f);
    // A comma still ends the typed number under this locale; it is not read as a decimal
    // separator.
    EXPECT_FLOAT_EQ (valueForText (OUTPUT_ID, "-6,5"), -6.0f);
    EXPECT_FLOAT_EQ (valueForText (BEAUTY_ID, "37.5"), 37.5f);

    // Repeats the full round trip so that every parameter's text and parsing are checked under the
    // comma locale too.
    expectEveryLegalValueReadsBack();
}
