#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor's controls stand, and how the framework draws a knob there: the editor places
// its controls from this, the skin generator (tools/skin) paints the knob faces and displays to
// fit it, and the tests find the controls through it. Header-only, so that the host-level tests
// can use it with their own JUCE.
namespace editor_layout
{
    constexpr int editorWidth = 800;
    constexpr int editorHeight = 400;

    // The controls in the order the editor places them, which is also the order it adds them.
    enum Control { beauty, beautyType, beautyFilter, beast, beastType, beastFilter, output };
    constexpr int numControls = 7;
    constexpr int numKnobs = 6;   // every control before the output field

    struct Bounds
    {
        int x, y, width, height;
    };

    // The type knob is the left one of each pair; the right-hand group is not an exact mirror of
    // the left (beastTypeSlider stands one pixel right of the mirror image).
    inline constexpr std::array<Bounds, numControls> controlBounds { {
        { 65, 82, 170, 170 },   // beauty
        { 17, 271, 80, 80 },    // beautyType
        { 205, 271, 80, 80 },   // beautyFilter
        { 565, 82, 170, 170 },  // beast
        { 516, 271, 80, 80 },   // beastType
        { 703, 271, 80, 80 },   // beastFilter
        { 368, 332, 65, 20 },   // output
    } };

    inline juce::Rectangle<int> boundsOf (Control control)
    {
        const auto& b = controlBounds[(size_t) control];
        return { b.x, b.y, b.width, b.height };
    }

    //==============================================================================
    // Every knob has its text box above it. A new slider's text box is 80 by 20; the editor keeps
    // that width for the amounts and takes a share of it for the letters and frequencies.
    enum class KnobKind { amount, type, filter };

    constexpr int defaultTextBoxWidth = 80;
    constexpr int textBoxHeight = 20;

    constexpr KnobKind kindOf (Control knob)
    {
        return (knob == beautyType || knob == beastType)     ? KnobKind::type
             : (knob == beautyFilter || knob == beastFilter) ? KnobKind::filter
                                                             : KnobKind::amount;
    }

    // The share is multiplied in single precision and truncated toward zero.
    inline int textBoxWidth (KnobKind kind, int defaultWidth)
    {
        const auto scaled = [defaultWidth] (float share) { return static_cast<int> (static_cast<float> (defaultWidth) * share); };
        return kind == KnobKind::type   ? scaled (0.5f)
             : kind == KnobKind::filter ? scaled (0.8f)
                                        : defaultWidth;
    }

    // Where the slider puts a knob's text box: centred across the top of its bounds.
    inline juce::Rectangle<int> textBoxBounds (Control knob)
    {
        const auto bounds = boundsOf (knob);
        const auto width = textBoxWidth (kindOf (knob), defaultTextBoxWidth);
        return { bounds.getX() + (bounds.getWidth() - width) / 2, bounds.getY(), width, textBoxHeight };
    }

    //==============================================================================
    // The framework's default rotary drawing (LookAndFeel_V4::drawRotarySlider), which paints only
    // the white thumb over the skin's knob face: the area below the text box, reduced by 10, holds
    // a track whose radius leaves room for a thumb as thick as the track's line.
    constexpr float rotaryStartAngle = juce::MathConstants<float>::pi * 1.2f;
    constexpr float rotaryEndAngle = juce::MathConstants<float>::pi * 2.8f;

    inline juce::Rectangle<float> knobFace (Control knob)
    {
        return boundsOf (knob).withTrimmedTop (textBoxHeight).toFloat();
    }

    inline float thumbRadius (Control knob)
    {
        const auto area = knobFace (knob).reduced (10.0f);
        return juce::jmin (8.0f, juce::jmin (area.getWidth(), area.getHeight()) / 4.0f);
    }

    // The radius on which the thumb's centre travels.
    inline float thumbTrackRadius (Control knob)
    {
        const auto area = knobFace (knob).reduced (10.0f);
        return juce::jmin (area.getWidth(), area.getHeight()) / 2.0f - thumbRadius (knob) * 0.5f;
    }

    // The angle for a proportion of the knob's travel, clockwise from twelve o'clock.
    inline float rotaryAngle (float proportion)
    {
        return rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle);
    }

    inline juce::Point<float> thumbCentre (Control knob, float proportion)
    {
        const auto angle = rotaryAngle (proportion);
        return knobFace (knob).getCentre() + juce::Point<float> (std::sin (angle), -std::cos (angle)) * thumbTrackRadius (knob);
    }
}
