#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws the editor's face. Everything is laid out in the editor's own 800 by 400 coordinates and
// rendered at twice that size, so the knob faces line up with the sliders the editor places over them.
namespace SkinArtwork
{
    constexpr int editorWidth = 800;
    constexpr int editorHeight = 400;
    constexpr int scale = 2;

    // Returns a new editorWidth * scale by editorHeight * scale RGB image (no alpha channel).
    juce::Image render();
}
