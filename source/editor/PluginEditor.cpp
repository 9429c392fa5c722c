#include "PluginEditor.h"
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

    setSize (800, 400);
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
    // Fixed positions over the skin, whatever the editor's size.
    beautySlider.setBounds (65, 82, 170, 170);
    beautyTypeSlider.setBounds (17, 271, 80, 80);
    beautyFilterSlider.setBounds (205, 271, 80, 80);
    beastSlider.setBounds (565, 82, 170, 170);
    beastTypeSlider.setBounds (516, 271, 80, 80);
    beastFilterSlider.setBounds (703, 271, 80, 80);
    outputLabel.setBounds (368, 332, 65, 20);
}

void KorvaneAudioProcessorEditor::initializeControls()
{
    enum class TextBox { amount, type, filter };

    const auto setUpKnob = [this] (juce::Slider& slider, const juce::String& parameterId, TextBox textBox,
                                   std::unique_ptr<SliderAttachment>& attachment)
    {
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);

        // Widths derive from the slider's default text box (80): the letters and frequencies need less room.
        const auto defaultWidth = slider.getTextBoxWidth();
        const auto width = textBox == TextBox::amount ? defaultWidth
                         : textBox == TextBox::type   ? static_cast<int> (static_cast<float> (defaultWidth) * 0.5f)
                                                      : static_cast<int> (static_cast<float> (defaultWidth) * 0.8f);
        slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, width, slider.getTextBoxHeight());

        if (textBox == TextBox::amount)
            slider.setTextValueSuffix (" %");

        addAndMakeVisible (slider);
        attachment = std::make_unique<SliderAttachment> (valueTreeState, parameterId, slider);
    };

    setUpKnob (beautySlider, BEAUTY_ID, TextBox::amount, beautyAttachment);
    setUpKnob (beautyTypeSlider, BEAUTY_TYPE_ID, TextBox::type, beautyTypeAttachment);
    setUpKnob (beautyFilterSlider, BEAUTY_FILTER_ID, TextBox::filter, beautyFilterAttachment);
    setUpKnob (beastSlider, BEAST_ID, TextBox::amount, beastAttachment);
    setUpKnob (beastTypeSlider, BEAST_TYPE_ID, TextBox::type, beastTypeAttachment);
    setUpKnob (beastFilterSlider, BEAST_FILTER_ID, TextBox::filter, beastFilterAttachment);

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
