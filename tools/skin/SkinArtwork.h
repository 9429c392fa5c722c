#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws the editor's face. Everything is laid out in the editor's own coordinates (editor_layout)
// and rendered at twice that size, so the knob faces line up with the sliders the editor places over them.
namespace SkinArtwork
{
    constexpr int scale = 2;

    // Returns a new RGB image (no alpha channel) of the editor's size times scale.
    juce::Image render();
}
