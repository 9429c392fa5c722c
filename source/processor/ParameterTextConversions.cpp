#include "ParameterTextConversions.h"
#include "ParameterFacts.h"
#include "Truncation.h"

#include <cmath>

namespace
{
    // The framework's number reader, except that its "nan" counts as no number.
    float readNumber (const juce::String& text)
    {
        const auto value = text.getFloatValue();
        return std::isnan (value) ? 0.0f : value;
    }

    // Truncation, not rounding: a curve number of 0.99 still shows the first curve. A value
    // without an int shows it too.
    juce::String curveLetter (float value, const char* const (&letters)[5])
    {
        const auto n = truncatedToInt (value);
        return (n.has_value() && *n >= 1 && *n <= 4) ? letters[*n] : letters[0];
    }

    float curveNumber (const juce::String& text, const char* const (&letters)[5])
    {
        for (int n = 0; n < 5; ++n)
            if (text == letters[n])
                return static_cast<float> (n);

        return 0.0f;
    }

    // "OFF" only for the off position itself, truncated; anything else is a frequency.
    juce::String cutoffText (float value, float offPosition)
    {
        if (truncatedToInt (value) == static_cast<int> (offPosition))
            return "OFF";

        return juce::String (static_cast<double> (value), 0, false) + " Hz";
    }

    float cutoffValue (const juce::String& text, float offPosition)
    {
        return text == "OFF" ? offPosition : readNumber (text);
    }

    const char* const beautyLetters[5] { "A", "B", "C", "D", "E" };
    const char* const beastLetters[5]  { "V", "W", "X", "Y", "Z" };

    using parameter_facts::beautyFilterOff;
    using parameter_facts::beastFilterOff;
}

juce::String beautyTypeStringFromValue (float value, int) { return curveLetter (value, beautyLetters); }
float beautyTypeValueFromString (const juce::String& text) { return curveNumber (text, beautyLetters); }

juce::String beastTypeStringFromValue (float value, int) { return curveLetter (value, beastLetters); }
float beastTypeValueFromString (const juce::String& text) { return curveNumber (text, beastLetters); }

juce::String beautyFilterStringFromValue (float value, int) { return cutoffText (value, beautyFilterOff); }
float beautyFilterValueFromString (const juce::String& text) { return cutoffValue (text, beautyFilterOff); }

juce::String beastFilterStringFromValue (float value, int) { return cutoffText (value, beastFilterOff); }
float beastFilterValueFromString (const juce::String& text) { return cutoffValue (text, beastFilterOff); }

juce::String outputStringFromValue (float value, int)
{
    // The level in hundredths truncated toward zero: under one hundredth of a decibel shows "0".
    if (truncatedToInt (value * 100.0f) == 0)
        return "0";

    return juce::String (static_cast<double> (value), 2, false);
}

float outputValueFromString (const juce::String& text)
{
    return text == "0" ? 0.0f : readNumber (text);
}
