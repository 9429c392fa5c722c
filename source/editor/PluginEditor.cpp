#include "PluginEditor.h"

KorvaneAudioProcessorEditor::KorvaneAudioProcessorEditor (KorvaneAudioProcessor& p, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor (p), valueTreeState (vts), audioProcessor (p)
{
    setSize (800, 400);
}

KorvaneAudioProcessorEditor::~KorvaneAudioProcessorEditor() = default;

void KorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void KorvaneAudioProcessorEditor::resized() {}
