#include "PluginEditor.h"
#include "EditorLayout.h"
#include "../processor/ParameterIds.h"

#include <BinaryData.h>

namespace
{
    // The editor's own text for the level, always with two decimals (the parameter's text shows 0 dB as "0").
    juce::String outputLevelText (juce::AudioProcessorValueTreeState& state)
    {
        const auto level = state.getRawParameterValue (OUTPUT_ID)->load();
        return juce::String (static_cast<double> (level), 2) + " dB";
    }
}

KorvaneAudioProcessorEditor::KorvaneAudioProcessorEditor (KorvaneAudioProcessor& p, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor (p), valueTreeState (vts), audioProcessor (p)
{
    initializeControls();

    // The skin draws the knob faces: the sliders add only a white thumb. These colours go on the
    // shared default look-and-feel, which every editor of the module sets to the same values.
    auto& defaultLookAndFeel = getLookAndFeel();
    defaultLookAndFeel.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    defaultLookAndFeel.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentWhite);
    defaultLookAndFeel.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentWhite);

    setSize (editor_layout::editorWidth, editor_layout::editorHeight);
}

KorvaneAudioProcessorEditor::~KorvaneAudioProcessorEditor() = default;

void KorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The image cache decodes the skin once and hands every later paint the same image.
    const auto skin = juce::ImageCache::getFromMemory (BinaryData::Ferroglint_Skin_png, BinaryData::Ferroglint_Skin_pngSize);
    g.drawImage (skin, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void KorvaneAudioProcessorEditor::resized()
{
    using namespace editor_layout;

    // Fixed positions over the skin, whatever the editor's size.
    beautySlider.setBounds (boundsOf (beauty));
    beautyTypeSlider.setBounds (boundsOf (beautyType));
    beautyFilterSlider.setBounds (boundsOf (beautyFilter));
    beastSlider.setBounds (boundsOf (beast));
    beastTypeSlider.setBounds (boundsOf (beastType));
    beastFilterSlider.setBounds (boundsOf (beastFilter));
    outputLabel.setBounds (boundsOf (output));
}

void KorvaneAudioProcessorEditor::initializeControls()
{
    using namespace editor_layout;

    const auto setUpKnob = [this] (juce::Slider& slider, const juce::String& parameterId, Control knob,
                                   std::unique_ptr<SliderAttachment>& attachment)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);

        // Widths derive from the slider's own text box: the letters and frequencies need less room.
        const auto kind = kindOf (knob);
        slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, textBoxWidth (kind, slider.getTextBoxWidth()),
                                slider.getTextBoxHeight());

        if (kind == KnobKind::amount)
            slider.setTextValueSuffix (" %");

        addAndMakeVisible (slider);
        attachment = std::make_unique<SliderAttachment> (valueTreeState, parameterId, slider);
    };

    setUpKnob (beautySlider, BEAUTY_ID, beauty, beautyAttachment);
    setUpKnob (beautyTypeSlider, BEAUTY_TYPE_ID, beautyType, beautyTypeAttachment);
    setUpKnob (beautyFilterSlider, BEAUTY_FILTER_ID, beautyFilter, beautyFilterAttachment);
    setUpKnob (beastSlider, BEAST_ID, beast, beastAttachment);
    setUpKnob (beastTypeSlider, BEAST_TYPE_ID, beastType, beastTypeAttachment);
    setUpKnob (beastFilterSlider, BEAST_FILTER_ID, beastFilter, beastFilterAttachment);

    // The output field has no attachment: it writes the parameter when an edit is committed and
    // shows the level only then and when the editor opens.
    outputLabel.setEnabled (true);
    outputLabel.setEditable (true, false, false);
    outputLabel.setText (outputLevelText (audioProcessor.apvts), juce::dontSendNotification);
    outputLabel.onTextChange = [this] { outputLabelTextChanged(); };
    outputLabel.setJustificationType (juce::Justification::horizontallyCentred);
    outputLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    outputLabel.setColour (juce::Label::outlineColourId, juce::Colours::white);
    addAndMakeVisible (outputLabel);
}

void KorvaneAudioProcessorEditor::outputLabelTextChanged()
{
    {
        // The committed text goes in as it is; the parameter state reads its leading number,
        // and the parameter snaps and limits it.
        auto outputValue = audioProcessor.apvts.getParameterAsValue (OUTPUT_ID);
        outputValue = outputLabel.getTextValue().getValue();
    }

    outputLabel.setText (outputLevelText (audioProcessor.apvts), juce::dontSendNotification);
}
