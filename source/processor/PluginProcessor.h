/*
 * The plug-in's processor owns the parameter state and the saturation engine and connects them.
 * The constructor registers it as a listener to every parameter. Each change, and each
 * prepareToPlay once the engine is prepared, runs updateParameters, which reads all seven values
 * and hands them to the engine for its next block. processBlock clears output channels that have
 * no input and runs the engine in place. State is saved and restored as the parameter tree's XML.
 */
#pragma once

#include "TubeSaturator.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in's audio processor: two stereo-or-mono buses, the seven parameters and the engine.
class KorvaneAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener
{
public:
    KorvaneAudioProcessor();
    ~KorvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void updateParameters();

    // Declared before saturator, so the state exists when the constructor body adds the listeners.
    juce::AudioProcessorValueTreeState apvts;
    TubeSaturator saturator;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessor)
};
