#pragma once

#include "../processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's fixed 800 by 400 window: the skin, six rotary knobs bound to their parameters and an
// editable output level field.
class KorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    KorvaneAudioProcessorEditor (KorvaneAudioProcessor& p, juce::AudioProcessorValueTreeState& vts);
    ~KorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void initializeControls();
    void outputLabelTextChanged();

    juce::Slider beautySlider;
    juce::Slider beautyTypeSlider;
    juce::Slider beautyFilterSlider;
    juce::Slider beastSlider;
    juce::Slider beastTypeSlider;
    juce::Slider beastFilterSlider;
    juce::Label outputLabel { {}, {} };

    // Declared after the controls so that each is destroyed before the slider it refers to.
    std::unique_ptr<SliderAttachment> beautyAttachment;
    std::unique_ptr<SliderAttachment> beautyTypeAttachment;
    std::unique_ptr<SliderAttachment> beautyFilterAttachment;
    std::unique_ptr<SliderAttachment> beastAttachment;
    std::unique_ptr<SliderAttachment> beastTypeAttachment;
    std::unique_ptr<SliderAttachment> beastFilterAttachment;

    juce::AudioProcessorValueTreeState& valueTreeState;
    KorvaneAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessorEditor)
};
