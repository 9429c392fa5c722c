#include "PluginProcessor.h"
#include "ParameterFacts.h"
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
    juce::NormalisableRange<float> makeRange (const parameter_facts::Range& facts)
    {
        const auto interval = facts.interval;
        juce::NormalisableRange<float> range (facts.start, facts.end, {}, {}, [interval] (float rangeStart, float rangeEnd, float v)
        {
            if (std::isnan (v))
                v = 0.0f;

            v = rangeStart + interval * std::floor ((v - rangeStart) / interval + 0.5f);
            return (v <= rangeStart || rangeEnd <= rangeStart) ? rangeStart : (v >= rangeEnd ? rangeEnd : v);
        });

        range.interval = interval;
        range.skew = facts.skew;
        range.symmetricSkew = false;
        return range;
    }

    std::unique_ptr<juce::AudioParameterFloat> makeParameter (const juce::String& id, const juce::String& name,
                                                              const parameter_facts::Parameter& facts,
                                                              StringFromValue toText = nullptr, ValueFromString fromText = nullptr)
    {
        auto attributes = juce::AudioParameterFloatAttributes{}
                              .withLabel ({})
                              .withCategory (juce::AudioProcessorParameter::genericParameter);

        if (toText != nullptr)
            attributes = attributes.withStringFromValueFunction (std::move (toText))
                                   .withValueFromStringFunction (std::move (fromText));

        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, makeRange (facts.range),
                                                            facts.defaultValue, attributes);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout KorvaneAudioProcessor::createParameterLayout()
{
    namespace facts = parameter_facts;
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    // The amounts keep the framework's default texts.
    parameters.push_back (makeParameter (BEAUTY_ID, BEAUTY_NAME, facts::beauty));
    parameters.push_back (makeParameter (BEAUTY_TYPE_ID, BEAUTY_TYPE_NAME, facts::beautyType,
                                         beautyTypeStringFromValue, beautyTypeValueFromString));
    parameters.push_back (makeParameter (BEAUTY_FILTER_ID, BEAUTY_FILTER_NAME, facts::beautyFilter,
                                         beautyFilterStringFromValue, beautyFilterValueFromString));
    parameters.push_back (makeParameter (BEAST_ID, BEAST_NAME, facts::beast));
    parameters.push_back (makeParameter (BEAST_TYPE_ID, BEAST_TYPE_NAME, facts::beastType,
                                         beastTypeStringFromValue, beastTypeValueFromString));
    parameters.push_back (makeParameter (BEAST_FILTER_ID, BEAST_FILTER_NAME, facts::beastFilter,
                                         beastFilterStringFromValue, beastFilterValueFromString));
    parameters.push_back (makeParameter (OUTPUT_ID, OUTPUT_NAME, facts::output,
                                         outputStringFromValue, outputValueFromString));

    return { parameters.begin(), parameters.end() };
}
