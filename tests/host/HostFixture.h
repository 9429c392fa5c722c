#pragma once

// A small VST3 host for the host-level tests. It loads the Ferroglint.vst3 bundle built in the same
// build folder (so it carries the same sanitizer) through juce::VST3PluginFormat, as a host would.
//
//     auto plugin = hostfixture::createInstance ({ 2, 48000.0, 512 });   // stereo, prepared
//     hostfixture::setParameterText (*plugin, "Beauty", "60");           // the plug-in's own text
//     juce::AudioBuffer<float> block (2, 512);
//     hostfixture::fillSine (block, 1000.0, 48000.0, 0.5f);
//     hostfixture::process (*plugin, block);                             // in place
//
// Parameters are found by the name the host lists ("Beauty", ..., "Output", "Bypass"); the ids a
// VST3 host sees are numbers (getParameterID gives them as text). Values set through the
// juce::AudioProcessorParameter interface reach the plug-in at the start of the next process call,
// as host automation does. main() (HostTestMain.cpp) runs the tests on JUCE's message thread.
//
// Add a test file to tests/host/ and it joins FerroglintHostTests (re-run cmake to pick it up).

#include "BundleHost.h"
#include "support/Processing.h"
#include "support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace hostfixture
{
/** The bundle folder and the module inside it, as built in this build folder. */
inline juce::String bundlePath()  { return FERROGLINT_TEST_BUNDLE; }
inline juce::String modulePath()  { return FERROGLINT_TEST_MODULE; }

using bundle_host::InstanceSetup;
using bundle_host::layoutFor;
using bundle_host::prepare;

/** The host's description of the one plug-in in the bundle. */
inline juce::PluginDescription describePlugin()
{
    juce::PluginDescription description;
    juce::String error;

    if (! bundle_host::describe (bundlePath(), description, error))
        ADD_FAILURE() << error;

    return description;
}

/** A new instance with the layout applied but not yet prepared; null (with a test failure) if any step fails. */
inline std::unique_ptr<juce::AudioPluginInstance> createUnpreparedInstance (const InstanceSetup& setup = {})
{
    auto loaded = bundle_host::createUnprepared (bundlePath(), setup);

    if (loaded.instance == nullptr)
        ADD_FAILURE() << loaded.error;

    return std::move (loaded.instance);
}

/** A new instance with the layout applied, prepared for the given rate and block size. */
inline std::unique_ptr<juce::AudioPluginInstance> createInstance (const InstanceSetup& setup = {})
{
    auto instance = createUnpreparedInstance (setup);

    if (instance != nullptr)
        prepare (*instance, setup);

    return instance;
}

// Blocks and signals: process (in place, bypassed or not), fillSine, allFinite, peak.
using test_support::process;
using test_support::fillSine;
using test_support::allFinite;
using test_support::peak;

//==============================================================================
inline juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

/** Sets a parameter as a host's automation does, with the normalised value 0..1. */
inline void setNormalised (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

/** Sets a parameter from text in its own units ("60", "C", "3000", "-3"), read by the plug-in. */
inline void setParameterText (juce::AudioProcessor& instance, const juce::String& name, const juce::String& text)
{
    if (auto* parameter = findParameter (instance, name))
        setNormalised (*parameter, parameter->getValueForText (text));
}

} // namespace hostfixture
