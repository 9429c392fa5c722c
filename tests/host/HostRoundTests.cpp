// Whole host rounds on the bundle: create, lay out, prepare and process at the rates, block sizes
// and channel counts hosts use, with automation between blocks, bypass, re-preparation, several
// instances at once and deletion.

#include "HostFixture.h"
#include "processor/ParameterFacts.h"

#include <vector>

namespace
{
using test_support::outputBound;

// Normalised settings that drive both stages hard, with the output at 0 dB.
const std::vector<std::pair<const char*, float>> hotSettings { { parameter_facts::beauty.name, 1.0f },
                                                              { parameter_facts::beautyType.name, 0.75f },
                                                              { parameter_facts::beast.name, 1.0f },
                                                              { parameter_facts::beastType.name, 1.0f },
                                                              { parameter_facts::output.name, 1.0f } };

void setAll (juce::AudioProcessor& plugin, const std::vector<std::pair<const char*, float>>& settings)
{
    for (const auto& [name, value] : settings)
        if (auto* parameter = hostfixture::findParameter (plugin, name))
            hostfixture::setNormalised (*parameter, value);
}

float rms (const juce::AudioBuffer<float>& block)
{
    double sum = 0.0;

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            sum += juce::square ((double) block.getSample (channel, i));

    return (float) std::sqrt (sum / (block.getNumChannels() * block.getNumSamples()));
}

struct RoundCase
{
    double sampleRate;
    int blockSize;
    int channels;
    int blocks;
};

std::string nameOf (const ::testing::TestParamInfo<RoundCase>& info)
{
    return std::to_string ((int) info.param.sampleRate) + "Hz_" + std::to_string (info.param.blockSize) + "_"
         + (info.param.channels == 1 ? "mono" : "stereo");
}

std::vector<RoundCase> roundCases()
{
    std::vector<RoundCase> cases;

    for (auto rate : { 44100.0, 48000.0, 96000.0 })
        for (auto block : { 1, 17, 64, 512, 4096 })
            for (auto channels : { 1, 2 })
                cases.push_back ({ rate, block, channels, block == 1 ? 600 : std::max (4, 8192 / block) });

    return cases;
}

class HostRound : public ::testing::TestWithParam<RoundCase> {};
} // namespace

//==============================================================================
// Every parameter automated between blocks (a different value for each in turn, bypass off),
// the signal at full scale: the output stays finite and within the engine's bound.
TEST_P (HostRound, automationOfEveryParameterKeepsTheOutputBounded)
{
    const auto& c = GetParam();
    auto plugin = hostfixture::createInstance ({ c.channels, c.sampleRate, c.blockSize });
    ASSERT_NE (plugin, nullptr);

    auto parameters = plugin->getParameters();
    parameters.removeFirstMatchingValue (plugin->getBypassParameter());
    ASSERT_EQ (parameters.size(), 7);

    juce::Random random (c.blockSize * 7 + c.channels);
    juce::AudioBuffer<float> block (c.channels, c.blockSize);

    for (int index = 0; index < c.blocks; ++index)
    {
        hostfixture::setNormalised (*parameters[index % parameters.size()], random.nextFloat());
        hostfixture::fillSine (block, 220.0, c.sampleRate, 1.0f, (juce::int64) index * c.blockSize);
        hostfixture::process (*plugin, block);

        ASSERT_TRUE (hostfixture::allFinite (block)) << "block " << index;
        ASSERT_LE (hostfixture::peak (block), outputBound) << "block " << index;
    }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (RatesBlocksAndLayouts, HostRound, ::testing::ValuesIn (roundCases()), nameOf);

//==============================================================================
TEST (HostRoundOnce, parametersReachTheSound)
{
    auto plugin = hostfixture::createInstance ({ 2, 48000.0, 512 });
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> block (2, 512);
    const auto levelAfter = [&] (float outputValue)
    {
        hostfixture::setNormalised (*hostfixture::findParameter (*plugin, "Output"), outputValue);

        // Long enough for the 20 ms ramp to settle; the last block is measured.
        for (int index = 0; index < 8; ++index)
        {
            hostfixture::fillSine (block, 1000.0, 48000.0, 0.25f, (juce::int64) index * 512);
            hostfixture::process (*plugin, block);
        }

        return rms (block);
    };

    const auto atZeroDb = levelAfter (1.0f);
    const auto atMinus36Db = levelAfter (0.0f);
    EXPECT_GT (atZeroDb, 0.1f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (atMinus36Db / atZeroDb), -36.0f, 1.0f);
}

// While the host's bypass is on the audio passes unchanged; switching it back resumes processing.
TEST (HostRoundOnce, bypassPassesTheAudioUnchanged)
{
    struct Case { const char* how; bool useBypassedCall; };
    const Case cases[] { { "processBlockBypassed", true }, { "bypass parameter", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        auto plugin = hostfixture::createInstance ({ 2, 44100.0, 256 });
        ASSERT_NE (plugin, nullptr);
        setAll (*plugin, hotSettings);

        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        juce::AudioBuffer<float> block (2, 256), input (2, 256);

        for (int index = 0; index < 12; ++index)
        {
            const bool bypassed = index >= 4 && index < 8;

            if (! c.useBypassedCall)
                hostfixture::setNormalised (*bypass, bypassed ? 1.0f : 0.0f);

            hostfixture::fillSine (input, 440.0, 44100.0, 0.9f, (juce::int64) index * 256);
            block.makeCopyOf (input);
            hostfixture::process (*plugin, block, bypassed && c.useBypassedCall);

            ASSERT_TRUE (hostfixture::allFinite (block));

            if (bypassed)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        ASSERT_EQ (block.getSample (channel, i), input.getSample (channel, i)) << "block " << index;
            }
            else if (index > 0 && index != 8)
            {
                // Driven hard, the processed signal differs from the input.
                EXPECT_NE (hostfixture::peak (block), hostfixture::peak (input)) << "block " << index;
            }
        }
    }
}

// Release and prepare again, at another rate and block size, with the other layout in between.
TEST (HostRoundOnce, releaseAndPrepareAgain)
{
    const hostfixture::InstanceSetup setups[] { { 2, 44100.0, 512 }, { 2, 96000.0, 64 }, { 1, 48000.0, 4096 }, { 2, 48000.0, 17 } };

    auto plugin = hostfixture::createInstance (setups[0]);
    ASSERT_NE (plugin, nullptr);
    setAll (*plugin, hotSettings);

    for (const auto& setup : setups)
    {
        SCOPED_TRACE (setup.blockSize);
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (hostfixture::layoutFor (setup.channels)));
        hostfixture::prepare (*plugin, setup);

        juce::AudioBuffer<float> block (setup.channels, setup.blockSize);

        for (int index = 0; index < 6; ++index)
        {
            hostfixture::fillSine (block, 110.0, setup.sampleRate, 1.0f, (juce::int64) index * setup.blockSize);
            hostfixture::process (*plugin, block);
            ASSERT_TRUE (hostfixture::allFinite (block));
            ASSERT_LE (hostfixture::peak (block), outputBound);
        }
    }
}

// Several instances at once, each with its own settings, interleaved block by block, deleted in
// an order other than their creation; the sound of each depends only on its own settings.
TEST (HostRoundOnce, instancesAreIndependent)
{
    constexpr int numInstances = 4;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;

    for (int i = 0; i < numInstances; ++i)
    {
        plugins.push_back (hostfixture::createInstance ({ 1 + i % 2, 48000.0, 128 }));
        ASSERT_NE (plugins.back(), nullptr);
        hostfixture::setNormalised (*hostfixture::findParameter (*plugins.back(), "Output"), i % 2 == 0 ? 1.0f : 0.0f);
    }

    std::vector<float> levels (numInstances);

    for (int index = 0; index < 16; ++index)
    {
        for (int i = 0; i < numInstances; ++i)
        {
            juce::AudioBuffer<float> block (1 + i % 2, 128);
            hostfixture::fillSine (block, 1000.0, 48000.0, 0.25f, (juce::int64) index * 128);
            hostfixture::process (*plugins[(size_t) i], block);
            ASSERT_TRUE (hostfixture::allFinite (block));
            levels[(size_t) i] = rms (block);
        }
    }

    // Output at 0 dB for the even instances, -36 dB for the odd ones, mono and stereo alike.
    EXPECT_NEAR (levels[0], levels[2], 1.0e-6f);
    EXPECT_NEAR (levels[1], levels[3], 1.0e-6f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (levels[1] / levels[0]), -36.0f, 1.0f);

    plugins.erase (plugins.begin() + 1);
    plugins.erase (plugins.begin());
    plugins.clear();
}
