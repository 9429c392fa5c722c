#pragma once

// Loading a VST3 bundle as a host does, for the command-line host, the host-level tests and the
// state fuzzer: find the one plug-in in the bundle, create it through juce::VST3PluginFormat,
// give it a mono or stereo layout and prepare it.
//
//     auto loaded = bundle_host::create (path, { 2, 48000.0, 512 });
//     if (loaded.instance == nullptr)
//         report (loaded.error);

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace bundle_host
{
    struct InstanceSetup
    {
        int channels = 2;            // 1: mono to mono, 2: stereo to stereo
        double sampleRate = 48000.0;
        int blockSize = 512;
    };

    struct Loaded
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;   // null if any step failed
        juce::PluginDescription description;
        juce::String error;                                     // what failed, when instance is null
    };

    // The same channel set in and out.
    juce::AudioProcessor::BusesLayout layoutFor (int channels);

    // The bundle's one plug-in as the host describes it; false (with the reason) if there is not exactly one.
    bool describe (const juce::String& bundlePath, juce::PluginDescription& description, juce::String& error);

    // A new instance with the setup's layout applied, not yet prepared.
    Loaded createUnprepared (const juce::String& bundlePath, const InstanceSetup& setup = {});

    void prepare (juce::AudioPluginInstance& instance, const InstanceSetup& setup);

    // A new instance with the setup's layout applied, prepared for its rate and block size.
    Loaded create (const juce::String& bundlePath, const InstanceSetup& setup = {});
}
