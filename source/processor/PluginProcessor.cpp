#include "PluginProcessor.h"
#include "ParameterFacts.h"
#include "ParameterIds.h"
#include "SameBits.h"
#include "../editor/PluginEditor.h"

KorvaneAudioProcessor::KorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout())
{
    for (const auto& parameter : parameter_facts::inLayoutOrder)
        apvts.addParameterListener (parameter.id, this);
}

KorvaneAudioProcessor::~KorvaneAudioProcessor()
{
    for (const auto& parameter : parameter_facts::inLayoutOrder)
        apvts.removeParameterListener (parameter.id, this);
}

const juce::String KorvaneAudioProcessor::getName() const { return JucePlugin_Name; }

void KorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::dsp::ProcessSpec spec { sampleRate,
                                        static_cast<juce::uint32> (maximumExpectedSamplesPerBlock),
                                        static_cast<juce::uint32> (getTotalNumOutputChannels()) };
    saturator.prepare (spec);
    updateParameters();
}

void KorvaneAudioProcessor::releaseResources() {}

void KorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const auto totalNumInputChannels = getTotalNumInputChannels();
    const auto totalNumOutputChannels = getTotalNumOutputChannels();

    for (auto channel = totalNumInputChannels; channel < totalNumOutputChannels; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    juce::dsp::AudioBlock<float> block (buffer);
    saturator.process (juce::dsp::ProcessContextReplacing<float> (block));
}

double KorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool KorvaneAudioProcessor::acceptsMidi() const { return false; }
bool KorvaneAudioProcessor::producesMidi() const { return false; }
bool KorvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KorvaneAudioProcessor::createEditor()
{
    return new KorvaneAudioProcessorEditor (*this, apvts);
}

bool KorvaneAudioProcessor::hasEditor() const { return true; }

int KorvaneAudioProcessor::getNumPrograms() { return 1; }
int KorvaneAudioProcessor::getCurrentProgram() { return 0; }
void KorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String KorvaneAudioProcessor::getProgramName (int) { return {}; }
void KorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

bool KorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void KorvaneAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateParameters();
}

void KorvaneAudioProcessor::updateParameters()
{
    // Runs on whichever thread changed a parameter, and two threads can do so at once (automation
    // on the audio thread, the editor, the host's own controls). A thread whose values were read
    // just before another thread's change could hand them over after that thread did, leaving the
    // engine on a stale value until the next change; so hand over again until the values read
    // afterwards are still the ones sent. The engine takes the values up at its next block.
    const auto read = [this]
    {
        const auto value = [this] (const juce::String& id) { return apvts.getRawParameterValue (id)->load(); };
        return TubeSaturator::Targets { value (BEAUTY_ID), value (BEAUTY_TYPE_ID), value (BEAUTY_FILTER_ID),
                                        value (BEAST_ID), value (BEAST_TYPE_ID), value (BEAST_FILTER_ID),
                                        value (OUTPUT_ID) };
    };

    for (auto sent = read();;)
    {
        saturator.setTargets (sent);
        const auto current = read();
        if (sameBits (current, sent))
            return;
        sent = current;
    }
}
