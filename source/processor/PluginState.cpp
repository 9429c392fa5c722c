#include "PluginProcessor.h"

#include <algorithm>
#include <cstring>
#include <limits>

// The host stores the parameter tree as one line of XML in the framework's binary envelope.

namespace
{
    bool isLeadByte (char c) { return static_cast<juce::uint8> (c) >= 0xc0; }

    // The framework's XML reader steps over a character by as many bytes as its first byte
    // announces (one to three more, from 0xC0 up) without looking at them, yet counts how far it
    // is to the end of a comment, processing instruction, closing tag or entity over the bytes
    // really there; and after a hexadecimal character reference that ends the text it steps once
    // more. So broken characters, or such a reference, can take it past the end of the text, and
    // nothing else can. The zero bytes it meets there stop it as the end of the text does. A jump
    // takes no more steps than the bytes it counted over, and a step moves one byte plus up to
    // three for a lead byte it starts from, so it gets no further than this many bytes past the end.
    size_t bytesTheReaderCanGoPastTheEnd (const char* text, size_t size)
    {
        return 2 + 3 * static_cast<size_t> (std::count_if (text, text + size, isLeadByte));
    }

    // A document type declaration and the entities it defines are the one part of the text that
    // the reader copies into strings of its own and steps through there, where no zeros follow:
    // a broken character in them, or an entity ending in "&#x", takes it past their end. A text
    // without bytes from 0x80 up and without "&" cannot hold either. The search uses the
    // framework's own character comparison, as the reader does when it looks for a declaration.
    bool mayHoldDeclarationReadPastItsEnd (const char* zeroFollowedText, size_t size)
    {
        const auto mayBreak = std::any_of (zeroFollowedText, zeroFollowedText + size,
                                           [] (char c) { return static_cast<juce::uint8> (c) >= 0x80 || c == '&'; });
        if (! mayBreak)
            return false;

        for (size_t i = 0; i < size; ++i)
            if (juce::CharPointer_UTF8 (zeroFollowedText + i).compareUpTo (juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
                return true;

        return false;
    }

    // Reads the XML of a state with the framework's call, from a copy that ends the text at its
    // first zero byte and follows it with the zero bytes the reader can reach. Everything the
    // reader finds within the text it reads exactly as it would without the copy. (Where it would
    // go round for ever, in an attribute value with broken characters or at text after a
    // processing instruction, our patches to it stop it with an error.)
    std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8)
            return nullptr;

        const auto* bytes = static_cast<const char*> (data);
        const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));
        if (length <= 0)
            return nullptr;

        const auto* text = bytes + 8;
        const auto textSize = static_cast<size_t> (std::find (text, text + juce::jmin (sizeInBytes - 8, length), 0) - text);
        const auto readableSize = textSize + bytesTheReaderCanGoPastTheEnd (text, textSize);

        // The framework takes at most this many bytes in one call.
        if (readableSize > static_cast<size_t> (std::numeric_limits<int>::max() - 8))
            return nullptr;

        juce::MemoryBlock copy (8 + readableSize, true);
        auto* copied = static_cast<char*> (copy.getData());
        const auto lengthField = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (readableSize));
        std::memcpy (copied, bytes, 4); // the magic, which the framework checks
        std::memcpy (copied + 4, &lengthField, 4);
        std::memcpy (copied + 8, text, textSize);

        if (mayHoldDeclarationReadPastItsEnd (copied + 8, textSize))
            return nullptr;

        return juce::AudioProcessor::getXmlFromBinary (copy.getData(), static_cast<int> (copy.getSize()));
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
    const auto xml = readStateXml (data, sizeInBytes);
    if (xml != nullptr && xml->hasTagName (apvts.state.getType()))
        apvts.replaceState (juce::ValueTree::fromXml (*xml));
}
