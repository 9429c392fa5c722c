#pragma once

// The exact bytes that a VST3 host stores for the plug-in's component, and handing exact bytes
// back to it. juce::VST3PluginInstance keeps the component's stream as Base64 inside an XML
// document of its own ("VST3PluginState", child "IComponent"); unwrapping and wrapping that gives
// the very bytes the component's getState wrote and that its setState reads, and a restore still
// goes the way a host's does (the component's setState, then the controller's setComponentState).

#include <juce_audio_processors/juce_audio_processors.h>

namespace componentstate
{
/** What the component's getState wrote (empty if it wrote nothing). */
inline juce::MemoryBlock get (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock container;
    instance.getStateInformation (container);

    juce::MemoryBlock bytes;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (container.getData(), (int) container.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());

    return bytes;
}

/** Hands exactly these bytes to the component's setState. */
inline void set (juce::AudioPluginInstance& instance, const void* data, size_t size)
{
    juce::XmlElement container ("VST3PluginState");
    container.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (container, wrapped);
    instance.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
}

inline void set (juce::AudioPluginInstance& instance, const juce::MemoryBlock& bytes)
{
    set (instance, bytes.getData(), bytes.getSize());
}
} // namespace componentstate
