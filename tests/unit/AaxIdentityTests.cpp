// What JUCE's AAX wrapper derives from the processor when it registers the effect: one component
// for each main-bus pair it accepts, each with a native and an AudioSuite plug-in id. The AAX SDK
// isn't available here, so the wrapper's 34 candidate stem formats are listed as the channel sets
// its stem-format conversion turns them into, in the wrapper's own order.

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Set = juce::AudioChannelSet;

std::vector<Set> aaxCandidateLayouts()
{
    return { Set::mono(), Set::stereo(), Set::createLCR(), Set::createLCRS(), Set::quadraphonic(),
             Set::create5point0(), Set::create5point1(), Set::create6point0(), Set::create6point1(),
             Set::create7point0SDDS(), Set::create7point1SDDS(), Set::create7point0(), Set::create7point1(),
             Set::create7point0point2(), Set::create7point1point2(),
             Set::ambisonic (1), Set::ambisonic (2), Set::ambisonic (3),
             Set::create5point0point2(), Set::create5point1point2(), Set::create5point0point4(), Set::create5point1point4(),
             Set::create7point0point4(), Set::create7point1point4(), Set::create7point0point6(), Set::create7point1point6(),
             Set::create9point0point4(), Set::create9point1point4(), Set::create9point0point6(), Set::create9point1point6(),
             Set::ambisonic (4), Set::ambisonic (5), Set::ambisonic (6), Set::ambisonic (7) };
}

/** The wrapper's test for one main-bus pair, for a processor with one input and one output bus:
    start from the default layout, let each main bus take its set, and ask the processor. */
bool wrapperAccepts (const juce::AudioProcessor& processor, const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (processor.getBus (true, 0)->getDefaultLayout());
    layout.outputBuses.add (processor.getBus (false, 0)->getDefaultLayout());

    if (! processor.getBus (true, 0)->isLayoutSupported (input, &layout)
        || ! processor.getBus (false, 0)->isLayoutSupported (output, &layout)
        || layout.getMainInputChannelSet() != input)
        return false;

    return processor.checkBusesLayoutSupported (layout);
}

juce::String fourCharacters (juce::int32 id)
{
    juce::String text;

    for (int shift = 24; shift >= 0; shift -= 8)
        text << juce::String::charToString ((juce::juce_wchar) ((id >> shift) & 0xff));

    return text;
}
} // namespace

TEST (AaxIdentity, theProcessorOffersOneComponentForMonoAndOneForStereo)
{
    KorvaneAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    const auto candidates = aaxCandidateLayouts();
    ASSERT_EQ (candidates.size(), 34u);

    std::vector<std::pair<Set, Set>> accepted;

    // Input in the outer loop, output in the inner one, as the wrapper registers them.
    for (const auto& input : candidates)
        for (const auto& output : candidates)
            if (wrapperAccepts (processor, input, output))
                accepted.emplace_back (input, output);

    const std::vector<std::pair<Set, Set>> expected { { Set::mono(), Set::mono() }, { Set::stereo(), Set::stereo() } };
    EXPECT_EQ (accepted, expected);
}

TEST (AaxIdentity, pluginIdsOfTheTwoComponents)
{
    struct Case { Set layout; const char* native; juce::int32 nativeValue; const char* audioSuite; juce::int32 audioSuiteValue; };
    const Case cases[]
    {
        { Set::mono(),   "jcbb", 0x6A636262, "jybb", 0x6A796262 },
        { Set::stereo(), "jccc", 0x6A636363, "jycc", 0x6A796363 },
    };

    KorvaneAudioProcessor processor;
    const auto& extensions = processor.getAAXClientExtensions();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.native);
        const auto native = extensions.getPluginIDForMainBusConfig (c.layout, c.layout, false);
        const auto audioSuite = extensions.getPluginIDForMainBusConfig (c.layout, c.layout, true);
        EXPECT_EQ (native, c.nativeValue);
        EXPECT_EQ (fourCharacters (native), c.native);
        EXPECT_EQ (audioSuite, c.audioSuiteValue);
        EXPECT_EQ (fourCharacters (audioSuite), c.audioSuite);
    }
}

TEST (AaxIdentity, keepsTheFrameworksDefaultExtensions)
{
    KorvaneAudioProcessor processor;
    const auto& extensions = processor.getAAXClientExtensions();
    EXPECT_TRUE (extensions.getPageFileName().isEmpty());
    EXPECT_EQ (extensions.getPageFileSearchPath(), juce::File());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getAlternateDisplayNames(), juce::StringArray { "Ferroglint" });
}
