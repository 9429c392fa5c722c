#include "PluginProcessor.h"

// The host stores the parameter tree as one line of XML in the framework's binary envelope.

namespace
{
    // The framework's XML reader steps over a multi-byte character by the length its first byte
    // announces, so text that breaks off inside such a character makes it read past the end of
    // the text. Every state the plug-in writes is plain ASCII (the writer turns anything else into
    // character references), so text that is not well-formed UTF-8 up to its first zero byte can
    // only come from damaged data: it is ignored like text that does not parse.
    bool isWellFormedUtf8 (const char* text, size_t size)
    {
        for (size_t i = 0; i < size && text[i] != 0;)
        {
            const auto lead = static_cast<juce::uint8> (text[i]);
            const int extra = lead < 0x80 ? 0 : lead < 0xc2 ? -1 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : lead < 0xf5 ? 3 : -1;

            if (extra < 0 || size - i <= static_cast<size_t> (extra))
                return false;

            for (size_t k = 1; k <= static_cast<size_t> (extra); ++k)
                if ((static_cast<juce::uint8> (text[i + k]) & 0xc0) != 0x80)
                    return false;

            i += static_cast<size_t> (extra) + 1;
        }

        return true;
    }

    // Checks the text that getXmlFromBinary would hand to the parser; envelopes that it refuses
    // by themselves are left to it.
    bool envelopeTextIsWellFormed (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return true;

        const auto* bytes = static_cast<const char*> (data);
        const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));

        return length <= 0 || isWellFormedUtf8 (bytes + 8, static_cast<size_t> (juce::jmin (sizeInBytes - 8, length)));
    }
}

void KorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! envelopeTextIsWellFormed (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml != nullptr && xml->hasTagName (apvts.state.getType()))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
}
