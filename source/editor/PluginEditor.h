#pragma once

#include "../processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    KorvaneAudioProcessorEditor (KorvaneAudioProcessor& p, juce::AudioProcessorValueTreeState& vts);
    ~KorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::AudioProcessorValueTreeState& valueTreeState;
    KorvaneAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessorEditor)
};
