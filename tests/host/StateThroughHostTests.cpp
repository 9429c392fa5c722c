#include "support/ComponentState.h"
#include "HostFixture.h"

#include <cstring>
#include <string>
#include <vector>

// The state as a VST3 host stores it: the plug-in's bytes followed by the wrapper's private block
// (its bypass), and what the component makes of streams with, without and with broken private blocks.

namespace
{
    const char* const marker = "JUCEPrivateData";

    const std::string freshDocument =
        R"(<?xml version="1.0" encoding="UTF-8"?> )"
        R"(<PARAMETERS><PARAM id="beast" value="0.0"/><PARAM id="beastFilter" value="8000.0"/>)"
        R"(<PARAM id="beastType" value="0.0"/><PARAM id="beauty" value="0.0"/>)"
        R"(<PARAM id="beautyFilter" value="10000.0"/><PARAM id="beautyType" value="0.0"/>)"
        R"(<PARAM id="output" value="0.0"/></PARAMETERS>)";

    // The wrapper's block: a 64-bit zero, the value tree {"JUCEPrivateData": Bypass = bool}, its
    // size (29) and the marker.
    std::vector<juce::uint8> privateBlock (bool bypassed)
    {
        std::string bytes (8, '\0');
        bytes.append (marker, 16);
        bytes += "\x01\x01";
        bytes.append ("Bypass", 7);
        bytes += { '\x01', '\x01', bypassed ? '\x02' : '\x03', '\0' };
        bytes += { '\x1d', '\0', '\0', '\0', '\0', '\0', '\0', '\0' };
        bytes.append (marker, 15);
        return { bytes.begin(), bytes.end() };
    }

    juce::MemoryBlock withSizeField (juce::MemoryBlock stream, juce::uint64 size)
    {
        auto* at = static_cast<char*> (stream.getData()) + stream.getSize() - 15 - 8;
        for (int i = 0; i < 8; ++i)
            at[i] = (char) (juce::uint8) (size >> (8 * i));
        return stream;
    }

    juce::MemoryBlock firstBytes (const juce::MemoryBlock& stream, size_t count)
    {
        return { stream.getData(), std::min (count, stream.getSize()) };
    }

    std::vector<float> normalisedValues (juce::AudioProcessor& instance)
    {
        std::vector<float> values;
        for (auto* parameter : instance.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    juce::AudioProcessorParameter& bypassOf (juce::AudioProcessor& instance)
    {
        return *hostfixture::findParameter (instance, "Bypass");
    }

    // Host edits reach the plug-in at its next process call.
    void applyHostEdits (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        hostfixture::process (instance, block);
    }

    // An instance whose parameters are away from their defaults, with the bypass as given.
    std::unique_ptr<juce::AudioPluginInstance> modifiedInstance (bool bypassed)
    {
        auto instance = hostfixture::createInstance();
        if (instance == nullptr)
            return nullptr;
        hostfixture::setParameterText (*instance, "Beauty", "40");
        hostfixture::setParameterText (*instance, "Beast Filter", "1500");
        hostfixture::setParameterText (*instance, "Output", "-6");
        hostfixture::setNormalised (bypassOf (*instance), bypassed ? 1.0f : 0.0f);
        applyHostEdits (*instance);
        return instance;
    }
}

TEST (StateThroughHost, freshInstanceStoresThePluginStateAndThePrivateBlock)
{
    auto instance = hostfixture::createInstance();
    ASSERT_NE (instance, nullptr);
    const auto stream = componentstate::get (*instance);

    ASSERT_EQ (stream.getSize(), 381u);
    const auto* bytes = static_cast<const juce::uint8*> (stream.getData());
    const juce::uint8 header[] { 0x56, 0x43, 0x32, 0x21, 0x38, 0x01, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (bytes, header, 8), 0);
    EXPECT_EQ (std::string ((const char*) bytes + 8, 312), freshDocument);
    EXPECT_EQ (bytes[320], 0);
    EXPECT_EQ (std::vector<juce::uint8> (bytes + 321, bytes + 381), privateBlock (false));
}

TEST (StateThroughHost, bypassIsStoredInThePrivateBlock)
{
    for (const bool bypassed : { false, true })
    {
        auto instance = modifiedInstance (bypassed);
        ASSERT_NE (instance, nullptr);
        const auto stream = componentstate::get (*instance);
        ASSERT_GT (stream.getSize(), 60u);
        const auto* bytes = static_cast<const juce::uint8*> (stream.getData());
        EXPECT_EQ (std::vector<juce::uint8> (bytes + stream.getSize() - 60, bytes + stream.getSize()), privateBlock (bypassed));
    }
}

TEST (StateThroughHost, streamsWithAndWithoutPrivateBlockRestore)
{
    for (const bool bypassed : { false, true })
    {
        auto source = modifiedInstance (bypassed);
        ASSERT_NE (source, nullptr);
        const auto stream = componentstate::get (*source);
        const auto pluginBytes = firstBytes (stream, stream.getSize() - 60);

        struct Case { const char* what; juce::MemoryBlock data; bool bypassRestored; };
        const Case cases[] { { "with the private block", stream, true }, { "without it", pluginBytes, false } };

        for (const auto& c : cases)
        {
            // The target starts with the opposite bypass, so a restored bypass shows.
            auto target = hostfixture::createInstance();
            ASSERT_NE (target, nullptr);
            hostfixture::setNormalised (bypassOf (*target), bypassed ? 0.0f : 1.0f);
            applyHostEdits (*target);

            componentstate::set (*target, c.data);

            auto expected = normalisedValues (*source);
            if (! c.bypassRestored)
                expected.back() = bypassed ? 0.0f : 1.0f;
            EXPECT_EQ (normalisedValues (*target), expected) << c.what << ", bypass " << bypassed;
            EXPECT_EQ (componentstate::get (*target).getSize(), stream.getSize()) << c.what;
        }
    }
}

TEST (StateThroughHost, brokenPrivateBlockIsNeverReadOutsideTheStream)
{
    // The source's bypass is off and the target's on, so a kept bypass and a restored one differ.
    auto source = modifiedInstance (false);
    ASSERT_NE (source, nullptr);
    const auto stream = componentstate::get (*source);
    const auto size = (juce::uint64) stream.getSize();
    const auto sourceValues = normalisedValues (*source);

    // A size that does not fit in front of its field: the private block is not read (the bypass
    // stays as it was) and the plug-in gets every byte in front of the field, so its intact state
    // still loads.
    enum class Outcome { pluginRestoredBypassKept, nothingRestoredBypassKept, nothingRestoredBypassOff, bothRestored };

    // A stream of the marker and a size field alone, with nothing in front of them.
    juce::MemoryBlock bare;
    bare.append ("\x1d\0\0\0\0\0\0\0", 8);
    bare.append (marker, 15);

    // A private tree whose stored count asks for two thousand million array elements.
    juce::MemoryBlock countBomb = firstBytes (stream, stream.getSize() - 60);
    {
        juce::MemoryOutputStream tree;
        tree.writeInt64 (0);
        const auto treeStart = tree.getDataSize();
        tree.write (marker, 16);
        tree.writeCompressedInt (1);
        tree.write ("Bypass", 7);
        tree.writeCompressedInt (6);
        tree.writeByte (7); // an array...
        tree.writeCompressedInt (0x7fffffff); // ...of this many elements
        tree.writeCompressedInt (0);
        const auto treeSize = tree.getDataSize() - treeStart;
        tree.writeInt64 ((juce::int64) treeSize);
        tree.write (marker, 15);
        countBomb.append (tree.getData(), tree.getDataSize());
    }

    struct Case { const char* what; juce::MemoryBlock data; Outcome outcome; };
    const Case cases[] {
        { "size larger than the stream", withSizeField (stream, size + 1000), Outcome::pluginRestoredBypassKept },
        { "size one larger than what is in front", withSizeField (stream, size - 22), Outcome::pluginRestoredBypassKept },
        { "huge size", withSizeField (stream, 0x7fffffffffffffffull), Outcome::pluginRestoredBypassKept },
        { "size negative as a signed number", withSizeField (stream, ~0ull), Outcome::pluginRestoredBypassKept },
        { "size that wraps the sum round", withSizeField (stream, ~0ull - 20), Outcome::pluginRestoredBypassKept },
        { "size 0: no private block to read", withSizeField (stream, 0), Outcome::pluginRestoredBypassKept },
        { "array count larger than the block", countBomb, Outcome::pluginRestoredBypassKept },
        // Fits, but leaves no room for the zero in front of it: the whole front is taken for the
        // private tree, which carries no "Bypass", and the plug-in gets nothing.
        { "size of everything in front", withSizeField (stream, size - 23), Outcome::nothingRestoredBypassOff },
        { "marker and size alone", bare, Outcome::nothingRestoredBypassKept },
        // The block as stored: for comparison.
        { "intact", stream, Outcome::bothRestored },
    };

    for (const auto& c : cases)
    {
        auto target = hostfixture::createInstance();
        ASSERT_NE (target, nullptr);
        hostfixture::setParameterText (*target, "Beauty", "70");
        hostfixture::setNormalised (bypassOf (*target), 1.0f);
        applyHostEdits (*target);
        const auto before = normalisedValues (*target);

        componentstate::set (*target, c.data);

        const auto pluginRestored = c.outcome == Outcome::pluginRestoredBypassKept || c.outcome == Outcome::bothRestored;
        const auto bypassKept = c.outcome == Outcome::pluginRestoredBypassKept || c.outcome == Outcome::nothingRestoredBypassKept;
        auto expected = pluginRestored ? sourceValues : before;
        expected.back() = bypassKept ? 1.0f : 0.0f;
        EXPECT_EQ (normalisedValues (*target), expected) << c.what;

        // The instance goes on working: it saves and processes.
        EXPECT_GT (componentstate::get (*target).getSize(), 60u) << c.what;
        juce::AudioBuffer<float> block (2, 256);
        hostfixture::fillSine (block, 440.0, 48000.0, 0.5f);
        hostfixture::process (*target, block);
        EXPECT_TRUE (hostfixture::allFinite (block)) << c.what;
    }
}

TEST (StateThroughHost, cutStreamsNeverBreakTheInstance)
{
    auto source = modifiedInstance (true);
    ASSERT_NE (source, nullptr);
    const auto stream = componentstate::get (*source);

    auto target = hostfixture::createInstance();
    ASSERT_NE (target, nullptr);

    // Every length: the first ones carry no complete plug-in state, and none of them ends in the
    // marker, so each goes whole to the plug-in, which takes it only while its document is whole.
    for (size_t length = 1; length < stream.getSize(); ++length)
    {
        componentstate::set (*target, firstBytes (stream, length));
        for (auto value : normalisedValues (*target))
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << "cut at " << length;
    }

    componentstate::set (*target, stream);
    EXPECT_EQ (normalisedValues (*target), normalisedValues (*source));
}
