/*
 * Loads a VST3 bundle the way a host would. describe asks juce::VST3PluginFormat for every type in
 * the file and accepts exactly one; createUnprepared builds an instance from that description and
 * applies a matching channel layout; create then prepares it. Nothing here throws: a failure
 * leaves Loaded::instance null and puts the reason in Loaded::error, so callers must check the
 * pointer first. createUnprepared and prepare are separate so a caller can change the instance,
 * such as its parameters, after the layout is set and before preparation.
 */
#include "BundleHost.h"

namespace bundle_host
{
    juce::AudioProcessor::BusesLayout layoutFor (int channels)
    {
        // canonicalChannelSet gives mono for 1 and stereo for 2, and the same set goes on the one
        // input and the one output bus.
        const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return layout;
    }

    bool describe (const juce::String& bundlePath, juce::PluginDescription& description, juce::String& error)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundlePath);

        // Both zero types and several types fail here, so a bundle holding more than one plug-in
        // is refused.
        if (found.size() != 1)
        {
            error = "expected one plug-in in " + bundlePath + ", found " + juce::String (found.size());
            return false;
        }

        description = *found.getFirst();
        return true;
    }

    Loaded createUnprepared (const juce::String& bundlePath, const InstanceSetup& setup)
    {
        Loaded loaded;

        if (! describe (bundlePath, loaded.description, loaded.error))
            return loaded;

        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (loaded.description, setup.sampleRate, setup.blockSize, error);

        if (instance == nullptr)
        {
            loaded.error = "could not create the plug-in: " + error;
            return loaded;
        }

        // A refused layout drops the instance when it goes out of scope, since it is never moved
        // into loaded, so the caller sees only the error.
        if (! instance->setBusesLayout (layoutFor (setup.channels)))
        {
            loaded.error = "the plug-in refused " + juce::String (setup.channels) + " channel(s) in and out";
            return loaded;
        }

        loaded.instance = std::move (instance);
        return loaded;
    }

    void prepare (juce::AudioPluginInstance& instance, const InstanceSetup& setup)
    {
        instance.setRateAndBufferSizeDetails (setup.sampleRate, setup.blockSize);
        instance.prepareToPlay (setup.sampleRate, setup.blockSize);
    }

    Loaded create (const juce::String& bundlePath, const InstanceSetup& setup)
    {
        auto loaded = createUnprepared (bundlePath, setup);

        if (loaded.instance != nullptr)
            prepare (*loaded.instance, setup);

        return loaded;
    }
}
