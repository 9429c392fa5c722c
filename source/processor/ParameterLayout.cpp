#include "PluginProcessor.h"
#include "ParameterIds.h"
#include "ParameterTextConversions.h"

#include <cmath>

namespace
{
    using StringFromValue = std::function<juce::String (float, int)>;
    using ValueFromString = std::function<float (const juce::String&)>;

    // The framework's range with its own mapping and snapping, except that a value that is not a
    // number snaps like 0. The number reader takes "nan" for not-a-number, and such text reaches the
    // parameters from hosts, the editor and stored states; every one of those paths (setValue,
    // getValueForText, getText) snaps through here, so no parameter ever holds NaN. The framework's
    // AudioParameterFloat keeps setValue private, which leaves the range as the one common point.
    juce::NormalisableRange<float> makeRange (float start, float end, float interval, float skew)
    {
        juce::NormalisableRange<float> range (start, end, {}, {}, [interval] (float rangeStart, float rangeEnd, float v)
        {
            if (std::isnan (v))
                v = 0.0f;

            v = rangeStart + interval * std::floor ((v - rangeStart) / interval + 0.5f);
            return (v <= rangeStart || rangeEnd <= rangeStart) ? rangeStart : (v >= rangeEnd ? rangeEnd : v);
        });

        range.interval = interval;
        range.skew = skew;
        range.symmetricSkew = false;
        return range;
    }

    std::unique_ptr<juce::AudioParameterFloat> makeParameter (const juce::String& id, const juce::String& name,
                                                              juce::NormalisableRange<float> range, float defaultValue,
                                                              StringFromValue toText = nullptr, ValueFromString fromText = nullptr)
    {
        auto attributes = juce::AudioParameterFloatAttributes{}
                              .withLabel ({})
                              .withCategory (juce::AudioProcessorParameter::genericParameter);

        if (toText != nullptr)
            attributes = attributes.withStringFromValueFunction (std::move (toText))
                                   .withValueFromStringFunction (std::move (fromText));

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue, attributes);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout KorvaneAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    // The amounts keep the framework's default texts.
    parameters.push_back (makeParameter (BEAUTY_ID, BEAUTY_NAME, makeRange (0.0f, 100.0f, 0.01f, 1.0f), 0.0f));
    parameters.push_back (makeParameter (BEAUTY_TYPE_ID, BEAUTY_TYPE_NAME, makeRange (0.0f, 4.0f, 1.0f, 1.0f), 0.0f,
                                         beautyTypeStringFromValue, beautyTypeValueFromString));
    parameters.push_back (makeParameter (BEAUTY_FILTER_ID, BEAUTY_FILTER_NAME, makeRange (200.0f, 10000.0f, 1.0f, 0.5f), 10000.0f,
                                         beautyFilterStringFromValue, beautyFilterValueFromString));
    parameters.push_back (makeParameter (BEAST_ID, BEAST_NAME, makeRange (0.0f, 100.0f, 0.01f, 1.0f), 0.0f));
    parameters.push_back (makeParameter (BEAST_TYPE_ID, BEAST_TYPE_NAME, makeRange (0.0f, 4.0f, 1.0f, 1.0f), 0.0f,
                                         beastTypeStringFromValue, beastTypeValueFromString));
    parameters.push_back (makeParameter (BEAST_FILTER_ID, BEAST_FILTER_NAME, makeRange (500.0f, 8000.0f, 1.0f, 0.5f), 8000.0f,
                                         beastFilterStringFromValue, beastFilterValueFromString));
    parameters.push_back (makeParameter (OUTPUT_ID, OUTPUT_NAME, makeRange (-36.0f, 0.0f, 0.01f, 1.0f), 0.0f,
                                         outputStringFromValue, outputValueFromString));

    return { parameters.begin(), parameters.end() };
}
