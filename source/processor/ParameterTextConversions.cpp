#include "ParameterTextConversions.h"

#include <cmath>

namespace
{
    // The framework's number reader, except that its "nan" counts as no number.
    float readNumber (const juce::String& text)
    {
        const auto value = text.getFloatValue();
        return std::isnan (value) ? 0.0f : value;
    }

    // The comparisons below act on the value truncated toward zero, written as ranges of the value
    // so that NaN or a value beyond the int range never goes through an undefined conversion.

    // Truncation, not rounding: a curve number of 0.99 still shows the first curve.
    juce::String curveLetter (float value, const char* const (&letters)[5])
    {
        return (value >= 1.0f && value < 5.0f) ? letters[static_cast<int> (value)] : letters[0];
    }

    float curveNumber (const juce::String& text, const char* const (&letters)[5])
    {
        for (int n = 0; n < 5; ++n)
            if (text == letters[n])
                return static_cast<float> (n);

        return 0.0f;
    }

    juce::String cutoffText (float value, float offPosition)
    {
        if (value >= offPosition && value < offPosition + 1.0f)
            return "OFF";

        return juce::String (static_cast<double> (value), 0, false) + " Hz";
    }

    float cutoffValue (const juce::String& text, float offPosition)
    {
        return text == "OFF" ? offPosition : readNumber (text);
    }

    const char* const beautyLetters[5] { "A", "B", "C", "D", "E" };
    const char* const beastLetters[5]  { "V", "W", "X", "Y", "Z" };

    constexpr float beautyFilterOff = 10000.0f;
    constexpr float beastFilterOff = 8000.0f;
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
    const float hundredths = value * 100.0f;

    if (hundredths > -1.0f && hundredths < 1.0f)
        return "0";

    return juce::String (static_cast<double> (value), 2, false);
}

float outputValueFromString (const juce::String& text)
{
    return text == "0" ? 0.0f : readNumber (text);
}
