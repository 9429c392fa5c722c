#include "PluginProcessor.h"

// The one function the framework's plug-in wrappers call to make an instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaneAudioProcessor();
}
