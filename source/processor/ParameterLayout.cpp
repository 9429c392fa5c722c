#include "PluginProcessor.h"
#include "ParameterIds.h"
#include "ParameterTextConversions.h"

namespace
{
    using StringFromValue = std::function<juce::String (float, int)>;
    using ValueFromString = std::function<float (const juce::String&)>;

    std::unique_ptr<juce::AudioParameterFloat> makeParameter (const juce::String& id, const juce::String& name,
                                                              juce::NormalisableRange<float> range, float defaultValue,
                                                              StringFromValue toText = nullptr,
                                                              ValueFromString fromText = nullptr)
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

    parameters.push_back (makeParameter (BEAUTY_ID, BEAUTY_NAME, { 0.0f, 100.0f, 0.01f, 1.0f }, 0.0f));
    parameters.push_back (makeParameter (BEAUTY_TYPE_ID, BEAUTY_TYPE_NAME, { 0.0f, 4.0f, 1.0f, 1.0f }, 0.0f,
                                         beautyTypeStringFromValue, beautyTypeValueFromString));
    parameters.push_back (makeParameter (BEAUTY_FILTER_ID, BEAUTY_FILTER_NAME, { 200.0f, 10000.0f, 1.0f, 0.5f }, 10000.0f,
                                         beautyFilterStringFromValue, beautyFilterValueFromString));
    parameters.push_back (makeParameter (BEAST_ID, BEAST_NAME, { 0.0f, 100.0f, 0.01f, 1.0f }, 0.0f));
    parameters.push_back (makeParameter (BEAST_TYPE_ID, BEAST_TYPE_NAME, { 0.0f, 4.0f, 1.0f, 1.0f }, 0.0f,
                                         beastTypeStringFromValue, beastTypeValueFromString));
    parameters.push_back (makeParameter (BEAST_FILTER_ID, BEAST_FILTER_NAME, { 500.0f, 8000.0f, 1.0f, 0.5f }, 8000.0f,
                                         beastFilterStringFromValue, beastFilterValueFromString));
    parameters.push_back (makeParameter (OUTPUT_ID, OUTPUT_NAME, { -36.0f, 0.0f, 0.01f, 1.0f }, 0.0f,
                                         outputStringFromValue, outputValueFromString));

    return { parameters.begin(), parameters.end() };
}
