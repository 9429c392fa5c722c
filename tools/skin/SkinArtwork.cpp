/*
 * Paints the editor's background image offline: an ivory plate on the left and a black one on the
 * right, each carrying one stage's knob faces, scales, display windows and lettering, with a brass
 * centre module over the middle. Positions come from editor_layout, so the painted faces, grooves
 * and windows line up with the controls the editor draws over them, and the scale letters and
 * cutoff labels come from the parameters' own text functions. render draws in editor units through
 * a scaling transform; grain is the one step done on raw pixels, between two Graphics passes.
 */
#include "SkinArtwork.h"
#include "editor/EditorLayout.h"
#include "processor/ParameterFacts.h"
#include "processor/ParameterTextConversions.h"

namespace
{
    using juce::Colour;
    using juce::Graphics;
    using juce::Point;
    using juce::Rectangle;

    //==============================================================================
    // Where the editor puts its controls (window coordinates). A knob's face sits in the part of its
    // slider below the text box; the slider draws only a white thumb over it.
    namespace layout = editor_layout;
    using layout::Control;

    // The face's centre is the pivot for every dial, tick and letter drawn below.
    Point<float> centreOf (Control knob)        { return layout::knobFace (knob).getCentre(); }
    Rectangle<float> textBoxOf (Control knob)   { return layout::textBoxBounds (knob).toFloat(); }

    // The rotary travel, clockwise from twelve o'clock (negative to the left).
    float angleAt (float proportion) { return layout::rotaryAngle (proportion) - juce::MathConstants<float>::twoPi; }

    // Ends of the travel, used to place the filter's lowest and off labels beside the first and
    // last dots.
    const float startAngle = angleAt (0.0f);
    const float endAngle = angleAt (1.0f);

    // Using sin for x and minus cos for y puts angle 0 straight up with positive angles clockwise
    // on screen; separate radii give elliptical placement, e.g. angle π/2 with radiusX 10 lands 10
    // px right of the centre.
    Point<float> onDial (Point<float> centre, float angle, float radiusX, float radiusY)
    {
        return { centre.x + radiusX * std::sin (angle), centre.y - radiusY * std::cos (angle) };
    }

    //==============================================================================
    struct Palette
    {
        // panelTop and panelBottom shade the plate, ink and inkHighlight the lettering, accent the
        // rules, inlays and off label, capLight and capDark the knob caps.
        Colour panelTop, panelBottom, ink, inkHighlight, accent, capLight, capDark;
    };

    // Beauty: warm ivory enamel, brass caps. Beast: black crackle finish, smoked caps, red accents.
    const Palette beauty { Colour (0xffeedfbd), Colour (0xffd6b582), Colour (0xff4e2417), Colour (0x80fff6e0),
                           Colour (0xffa8481f), Colour (0xfff6dfa6), Colour (0xff7d5520) };
    // inkHighlight is translucent black here, so engraved text on the dark plate gets a shadow
    // below it instead of a light edge.
    const Palette beast { Colour (0xff34302f), Colour (0xff171516), Colour (0xffe9dcc2), Colour (0x90000000),
                          Colour (0xffc8361c), Colour (0xff77727a), Colour (0xff101012) };

    juce::Font sans (float height, bool bold = true)
    {
        return juce::Font (juce::FontOptions ("DejaVu Sans", height, bold ? juce::Font::bold : juce::Font::plain));
    }

    juce::Font serif (float height)
    {
        return juce::Font (juce::FontOptions ("DejaVu Serif", height, juce::Font::bold));
    }

    void drawSpacedText (Graphics& g, const juce::String& text, juce::Font font, float tracking,
                         Rectangle<float> area, juce::Justification justification = juce::Justification::centred)
    {
        juce::GlyphArrangement glyphs;
        // The tracking is extra spacing as a fraction of the font height, so 0.22 on a 21-point
        // serif adds about 4.6 px between letters; the line is laid out at the origin and
        // justifyGlyphs then moves it into the area.
        glyphs.addLineOfText (font.withExtraKerningFactor (tracking), text, 0.0f, 0.0f);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              justification);
        glyphs.draw (g);
    }

    // Lettering pressed into the panel: a thin highlight below the ink.
    void drawEngraved (Graphics& g, const juce::String& text, juce::Font font, float tracking,
                       Rectangle<float> area, Colour ink, Colour highlight)
    {
        g.setColour (highlight);
        // The highlight goes down first, 0.6 px lower, so the ink drawn on top leaves only a thin
        // edge of it showing below each stroke.
        drawSpacedText (g, text, font, tracking, area.translated (0.0f, 0.6f));
        g.setColour (ink);
        drawSpacedText (g, text, font, tracking, area);
    }

    //==============================================================================
    void drawPanel (Graphics& g, Rectangle<float> area, const Palette& palette)
    {
        // A vertical gradient between the plate's own top and bottom edges.
        g.setGradientFill ({ palette.panelTop, 0.0f, area.getY(), palette.panelBottom, 0.0f, area.getBottom(), false });
        g.fillRect (area);
    }

    // Fine horizontal grain and a little speckle, like a brushed and lacquered plate.
    void addGrain (juce::Image& image, juce::Rectangle<int> area, float strength, juce::int64 seed)
    {
        // Seeded, so every render produces the same grain.
        juce::Random random (seed);
        juce::Image::BitmapData pixels (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readWrite);

        // Each row gets one shade, so rows stand out against each other as horizontal streaks.
        std::vector<float> rowShade ((size_t) area.getHeight());
        float drift = 0.0f;

        for (auto& shade : rowShade)
        {
            // Each row keeps 0.8 of the previous row's value plus a random step of up to ±0.3, so
            // neighbouring rows are alike and the magnitude cannot exceed 0.3 / (1 − 0.8) = 1.5.
            drift = drift * 0.8f + (random.nextFloat() - 0.5f) * 0.6f;
            shade = drift;
        }

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // The row's shade plus a per-pixel speckle of up to ±0.25, scaled by strength:
                // with strength 0.018, a shade of 0.5 and no speckle adds 0.009 × 255 ≈ 2.3 to
                // each channel.
                const auto noise = (rowShade[(size_t) y] + (random.nextFloat() - 0.5f) * 0.5f) * strength;
                const auto c = pixels.getPixelColour (x, y);
                const auto adjust = [noise] (juce::uint8 v)
                {
                    // Clamped to 0..255 so dark or bright pixels saturate instead of wrapping
                    // around.
                    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + noise * 255.0f));
                };
                // The same offset is added to red, green and blue, so the grain lightens or
                // darkens without shifting the hue.
                pixels.setPixelColour (x, y, Colour (adjust (c.getRed()), adjust (c.getGreen()), adjust (c.getBlue())));
            }
        }
    }

    // A drop shadow, then a domed head lit from the upper left, then a slot through the centre at
    // the given angle.
    void drawScrew (Graphics& g, Point<float> centre, float angle)
    {
        const auto radius = 5.5f;
        const auto disc = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

        g.setColour (Colour (0x60000000));
        g.fillEllipse (disc.translated (0.6f, 1.0f).expanded (0.8f));

        g.setGradientFill ({ Colour (0xffe6e2da), centre.x - radius * 0.4f, centre.y - radius * 0.5f,
                             Colour (0xff6b665e), centre.x + radius, centre.y + radius, true });
        g.fillEllipse (disc);
        g.setColour (Colour (0xff3d3a35));
        g.drawEllipse (disc, 0.6f);

        // The slot spans 0.8 of the radius each side of the centre, 8.8 px in all for a radius of
        // 5.5.
        const auto direction = Point<float> (std::cos (angle), std::sin (angle)) * (radius * 0.8f);
        g.setColour (Colour (0xff2b2926));
        g.drawLine ({ centre - direction, centre + direction }, 1.4f);
        g.setColour (Colour (0x50ffffff));
        g.drawLine ({ centre - direction + Point<float> (0.0f, 0.8f), centre + direction + Point<float> (0.0f, 0.8f) }, 0.5f);
    }

    // The outer edge of a display window around a text area.
    Rectangle<float> displayBezel (Rectangle<float> textArea) { return textArea.expanded (2.5f); }

    // A recessed black window for a value the editor writes over it in white.
    void drawDisplayWindow (Graphics& g, Rectangle<float> textArea, const Palette& palette)
    {
        // The bezel is 2.5 px larger than the text area on every side.
        const auto bezel = displayBezel (textArea);
        g.setColour (palette.inkHighlight.withMultipliedAlpha (0.9f));
        // A highlight 0.8 px lower, drawn first, shows as a lip under the black bezel.
        g.fillRoundedRectangle (bezel.translated (0.0f, 0.8f), 2.5f);
        g.setColour (Colour (0xff0b0908));
        g.fillRoundedRectangle (bezel, 2.5f);

        g.setGradientFill ({ Colour (0xff1d1916), textArea.getX(), textArea.getY(),
                             Colour (0xff0f0d0c), textArea.getX(), textArea.getBottom(), false });
        g.fillRoundedRectangle (textArea.reduced (0.5f), 1.5f);

        // A faint glass reflection across the top.
        g.setColour (Colour (0x14ffffff));
        // Covers the top 35% of the window, inset 1.5 px so the reflection does not reach the
        // bezel.
        g.fillRect (textArea.reduced (1.5f).withHeight (textArea.getHeight() * 0.35f));
    }

    // Layers go from the outside in: shadow, dark skirt, knurl ridges, metal ring, domed cap,
    // turned rings, accent inlay and an outline; each later layer covers the middle of the one
    // before.
    void drawKnurledKnob (Graphics& g, Point<float> centre, float radius, const Palette& palette)
    {
        const auto body = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

        // Shadow cast down and to the right onto the panel.
        for (int i = 6; i > 0; --i)
        {
            g.setColour (Colour (0x0f000000));
            // Six translucent ellipses grow by 0.03 of the radius each, up to 0.18; where they
            // overlap the alpha builds up, so the shadow is darkest next to the knob and fades
            // outward.
            g.fillEllipse (body.translated (radius * 0.06f, radius * 0.1f).expanded ((float) i * radius * 0.03f));
        }

        // Skirt: dark bakelite with a knurled edge.
        g.setGradientFill ({ Colour (0xff3a3634), centre.x, body.getY(), Colour (0xff0c0b0b), centre.x, body.getBottom(), false });
        g.fillEllipse (body);

        // Knobs wider than 30 px get 72 ridges and thicker lines, smaller ones 36.
        const auto ridges = radius > 30.0f ? 72 : 36;
        for (int i = 0; i < ridges; ++i)
        {
            const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
            // The brightest ridge is where cos(angle + 0.7) is 1, about 40° left of the top, which
            // lights the knurl from the upper left; grey runs from 0.08 to 0.38.
            const auto lit = 0.5f + 0.5f * std::cos (angle + 0.7f);
            g.setColour (Colour::greyLevel (0.08f + 0.3f * lit).withAlpha (0.9f));
            // Ridges run from 0.86 of the radius to just inside the rim, so they sit just outside
            // the ring, whose radius is 0.85 of the knob's.
            g.drawLine ({ onDial (centre, angle, radius * 0.86f, radius * 0.86f), onDial (centre, angle, radius - 0.4f, radius - 0.4f) },
                        radius > 30.0f ? 1.1f : 0.8f);
        }

        // Polished metal ring between skirt and cap.
        const auto ring = body.reduced (radius * 0.15f);
        g.setGradientFill ({ Colour (0xfff4efe6), ring.getX(), ring.getY(), Colour (0xff5d5850), ring.getRight(), ring.getBottom(), false });
        g.fillEllipse (ring);

        // The cap: a shallow dome in the stage's colour.
        const auto cap = ring.reduced (radius * 0.06f);
        // A radial gradient centred up and left on the cap and reaching its lower right; the extra
        // stop at 0.55 is 45% of the way to capDark, so the dark colour takes over only near the
        // edge.
        juce::ColourGradient capShade (palette.capLight, cap.getX() + cap.getWidth() * 0.3f, cap.getY() + cap.getHeight() * 0.25f,
                                       palette.capDark, cap.getRight(), cap.getBottom(), true);
        capShade.addColour (0.55, palette.capLight.interpolatedWith (palette.capDark, 0.45f));
        g.setGradientFill (capShade);
        g.fillEllipse (cap);

        // Turned rings on the cap face catch the light.
        for (auto fraction : { 0.84f, 0.66f, 0.48f, 0.3f })
        {
            g.setColour (Colour (0x1affffff));
            g.drawEllipse (cap.reduced (cap.getWidth() * (1.0f - fraction) * 0.5f), 0.5f);
            g.setColour (Colour (0x14000000));
            g.drawEllipse (cap.reduced (cap.getWidth() * (1.0f - fraction) * 0.5f - 0.5f), 0.4f);
        }

        // The stage's colour as a thin inlaid ring and centre dot.
        g.setColour (palette.accent.withAlpha (0.85f));
        // Reducing by 0.42 of the width on each side leaves a ring 0.16 of the cap's width across.
        g.drawEllipse (cap.reduced (cap.getWidth() * 0.42f), radius > 30.0f ? 1.2f : 0.7f);

        g.setColour (Colour (0x60000000));
        g.drawEllipse (cap, 0.6f);
    }

    // The recessed groove the white thumb travels in.
    void drawThumbTrack (Graphics& g, Control knob)
    {
        const auto centre = centreOf (knob);
        // The groove leaves 1.5 px of clearance beyond the thumb's radius on either side of the
        // thumb track.
        const auto outer = layout::thumbTrackRadius (knob) + layout::thumbRadius (knob) + 1.5f;
        const auto inner = layout::thumbTrackRadius (knob) - layout::thumbRadius (knob) - 1.5f;

        juce::Path groove;
        groove.addCentredArc (centre.x, centre.y, outer, outer, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
        groove.addCentredArc (centre.x, centre.y, inner, inner, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
        // Both circles wind the same way, so only even-odd filling leaves the inner disc empty and
        // fills the ring between them.
        groove.setUsingNonZeroWinding (false);

        // Darkest at the top and lighter at the bottom, which makes the groove read as recessed.
        g.setGradientFill ({ Colour (0xff070606), centre.x, centre.y - outer, Colour (0xff26211e), centre.x, centre.y + outer, false });
        g.fillPath (groove);

        // A turned metal bezel around the groove.
        const auto bezel = Rectangle<float> (outer * 2.0f, outer * 2.0f).withCentre (centre).expanded (1.2f);
        g.setGradientFill ({ Colour (0xfff2ece0), bezel.getX(), bezel.getY(), Colour (0xff4c4740), bezel.getRight(), bezel.getBottom(), false });
        g.drawEllipse (bezel, 1.6f);
        g.setColour (Colour (0xa0000000));
        g.drawEllipse (bezel.reduced (1.2f), 0.5f);
    }

    // Draws the scale first, then the groove, then the knob, so the knob and groove cover the
    // inner ends of nothing but their own area.
    void drawAmountKnob (Graphics& g, Control knob, const Palette& palette)
    {
        const auto centre = centreOf (knob);
        const auto trackOuter = layout::thumbTrackRadius (knob) + layout::thumbRadius (knob) + 1.5f;

        // Scale: eleven ticks, numbered every other one.
        for (int i = 0; i <= 10; ++i)
        {
            const auto angle = angleAt ((float) i / 10.0f);
            const auto major = i % 2 == 0;
            g.setColour (palette.ink);
            // Ticks start 2 px beyond the groove; major ticks reach 8 px out and are thicker,
            // minor ones 5.5 px.
            g.drawLine ({ onDial (centre, angle, trackOuter + 2.0f, trackOuter + 2.0f),
                          onDial (centre, angle, trackOuter + (major ? 8.0f : 5.5f), trackOuter + (major ? 8.0f : 5.5f)) },
                        major ? 1.6f : 1.0f);

            if (major)
            {
                // The two numbers nearest the top sit beside their ticks, clear of the display above.
                const auto nearTop = std::abs (angle) < 0.6f;
                // Top numbers are pushed 7.5 px sideways, to the left for negative angles; the
                // rest sit on an ellipse 15.5 px wide by 14 px high beyond the groove.
                const auto at = nearTop ? onDial (centre, angle, trackOuter + 8.0f, trackOuter + 8.0f)
                                              + Point<float> (angle < 0.0f ? -7.5f : 7.5f, 2.0f)
                                        : onDial (centre, angle, trackOuter + 15.5f, trackOuter + 14.0f);
                drawEngraved (g, juce::String (i), sans (10.0f), 0.0f, Rectangle<float> (20.0f, 12.0f).withCentre (at),
                              palette.ink, palette.inkHighlight);
            }
        }

        drawThumbTrack (g, knob);
        // The knob's radius leaves a 2.5 px gap inside the groove's inner edge, which lies 1.5 px
        // inside the thumb.
        drawKnurledKnob (g, centre, layout::thumbTrackRadius (knob) - layout::thumbRadius (knob) - 4.0f, palette);
    }

    void drawSmallKnobBase (Graphics& g, Control knob, const Palette& palette)
    {
        // Small knobs have no groove; the face's radius is 2 px less than the sum of the track and
        // thumb radii.
        drawKnurledKnob (g, centreOf (knob), layout::thumbTrackRadius (knob) + layout::thumbRadius (knob) - 2.0f, palette);
    }

    void drawTypeKnob (Graphics& g, Control knob, const juce::String& letters, const Palette& palette)
    {
        const auto centre = centreOf (knob);
        const auto display = displayBezel (textBoxOf (knob));

        for (int i = 0; i < letters.length(); ++i)
        {
            // The marks are spread evenly over the travel by index, so five letters would fall at
            // 0, 0.25, 0.5, 0.75 and 1 of it.
            const auto angle = angleAt ((float) i / (float) (letters.length() - 1));
            // Dots on a circle of 27.5 px; the letters sit further out on an ellipse 36 px wide
            // and 27 px high.
            const auto mark = onDial (centre, angle, 27.5f, 27.5f);
            g.setColour (palette.ink);
            g.fillEllipse (Rectangle<float> (2.2f, 2.2f).withCentre (mark));

            // Wide enough that the thumb, which rides close to the cap, leaves its letter readable.
            // The top letter would sit under the text box: it stands beside the box, level with its mark.
            auto letterArea = Rectangle<float> (14.0f, 11.0f).withCentre (onDial (centre, angle, 36.0f, 27.0f));
            // A letter that would overlap the display's bezel is moved to 7 px right of the bezel,
            // at its dot's height.
            if (letterArea.intersects (display))
                letterArea = letterArea.withCentre ({ display.getRight() + 7.0f, mark.y });

            drawEngraved (g, letters.substring (i, i + 1), sans (10.5f), 0.0f, letterArea, palette.ink, palette.inkHighlight);
        }

        drawSmallKnobBase (g, knob, palette);
    }

    // What a stage's scales show, as its parameters' own texts give it: the curve letters, and the
    // cutoff's lowest value (without its unit) and its off position.
    struct ScaleTexts
    {
        juce::String letters, lowest, off;
    };

    using StringFromValue = juce::String (*) (float, int);

    ScaleTexts scaleTexts (StringFromValue typeText, StringFromValue filterText, const parameter_facts::Range& cutoffRange)
    {
        ScaleTexts texts;
        const auto& curves = parameter_facts::curveRange;

        // One typeText call per curve value from the range's start to its end; drawTypeKnob places
        // one mark per character, so each text adds a mark for every character it has.
        for (auto curve = curves.start; curve <= curves.end; curve += curves.interval)
            texts.letters += typeText (curve, 0);

        // Only the text before the first space is kept, so a text like "20 Hz" gives "20".
        texts.lowest = filterText (cutoffRange.start, 0).upToFirstOccurrenceOf (" ", false, false);
        // The cutoff range's end is the off position, and its text is drawn whole.
        texts.off = filterText (cutoffRange.end, 0);
        return texts;
    }

    void drawFilterKnob (Graphics& g, Control knob, const ScaleTexts& texts, const Palette& palette)
    {
        const auto centre = centreOf (knob);

        // Nine dots at eighths of the travel; those at 0, 4 and 8, i.e. the ends and the middle,
        // are drawn larger.
        for (int i = 0; i <= 8; ++i)
        {
            const auto angle = angleAt ((float) i / 8.0f);
            const auto dot = onDial (centre, angle, 27.5f, 27.5f);
            g.setColour (palette.ink);
            g.fillEllipse (Rectangle<float> (i % 4 == 0 ? 2.6f : 1.7f, i % 4 == 0 ? 2.6f : 1.7f).withCentre (dot));
        }

        // The lowest value is placed beyond the first dot on an ellipse 34 px wide and 28 px high,
        // then nudged 5 px outward to the left; the off label mirrors it on the right in the
        // accent colour.
        drawEngraved (g, texts.lowest, sans (8.0f), 0.0f, Rectangle<float> (24.0f, 10.0f).withCentre (onDial (centre, startAngle, 34.0f, 28.0f)).translated (-5.0f, 1.0f),
                      palette.ink, palette.inkHighlight);
        drawEngraved (g, texts.off, sans (8.0f), 0.0f, Rectangle<float> (24.0f, 10.0f).withCentre (onDial (centre, endAngle, 34.0f, 28.0f)).translated (5.0f, 1.0f),
                      palette.accent, palette.inkHighlight);

        drawSmallKnobBase (g, knob, palette);
    }

    void drawCaption (Graphics& g, const juce::String& text, Rectangle<float> area, float height, const Palette& palette)
    {
        drawEngraved (g, text, sans (height), 0.18f, area, palette.ink, palette.inkHighlight);
    }

    void drawStage (Graphics& g, const juce::String& name, Control amount, Control type, Control filter,
                    const ScaleTexts& texts, const Palette& palette)
    {
        // Stage name above the amount's display, flanked by rules.
        const auto nameArea = Rectangle<float> (textBoxOf (amount).getCentreX() - 90.0f, 40.0f, 180.0f, 26.0f);
        drawEngraved (g, name, serif (21.0f), 0.22f, nameArea, palette.ink, palette.inkHighlight);

        g.setColour (palette.accent);
        const auto ruleY = nameArea.getBottom() + 4.0f;
        // The rule is 88 px wide; the dots at ±48 have a radius of 2, so each leaves a 2 px gap
        // from the rule's end.
        g.fillRect (Rectangle<float> (textBoxOf (amount).getCentreX() - 44.0f, ruleY, 88.0f, 1.6f));
        g.fillEllipse (Rectangle<float> (4.0f, 4.0f).withCentre ({ textBoxOf (amount).getCentreX() - 48.0f, ruleY + 0.8f }));
        g.fillEllipse (Rectangle<float> (4.0f, 4.0f).withCentre ({ textBoxOf (amount).getCentreX() + 48.0f, ruleY + 0.8f }));

        // All three windows are drawn before the knobs and captions.
        for (auto knob : { amount, type, filter })
            drawDisplayWindow (g, textBoxOf (knob), palette);

        drawAmountKnob (g, amount, palette);

        // Both captions sit at the same fixed height, centred on their own knob's display.
        drawCaption (g, "TYPE", Rectangle<float> (textBoxOf (type).getCentreX() - 40.0f, 256.0f, 80.0f, 12.0f), 10.0f, palette);
        drawCaption (g, "FILTER", Rectangle<float> (textBoxOf (filter).getCentreX() - 40.0f, 256.0f, 80.0f, 12.0f), 10.0f, palette);

        drawTypeKnob (g, type, texts.letters, palette);
        drawFilterKnob (g, filter, texts, palette);
    }

    //==============================================================================
    // The centre module: a brass-framed window with a glowing valve, the name and the output display.
    const Rectangle<float> centreModule { 300.0f, 10.0f, 200.0f, 380.0f };
    const Rectangle<float> outputField = layout::boundsOf (layout::output).toFloat();

    void drawValve (Graphics& g, Rectangle<float> window)
    {
        const auto cx = window.getCentreX();
        // With the window drawCentreModule passes in (y 74, height 226), baseTop is 300 − 46 = 254
        // and glassTop is 96.
        const auto baseTop = window.getBottom() - 46.0f;
        const auto glassWidth = 66.0f;
        const auto glassTop = window.getY() + 22.0f;

        // Warm glow behind the valve, filling the window.
        g.setGradientFill ({ Colour (0xc0ff8a2a), cx, baseTop - 60.0f, Colour (0x00ff5a10), cx, window.getY(), true });
        g.fillRect (window);
        g.setGradientFill ({ Colour (0x60ffb060), cx, baseTop - 55.0f, Colour (0x00ff7020), cx + 80.0f, baseTop - 55.0f, true });
        g.fillRect (window);

        // The glass envelope with its rounded top.
        juce::Path glass;
        // Straight sides up to half the glass width below the top, then two quadratic shoulders
        // meeting at the top centre.
        glass.startNewSubPath (cx - glassWidth * 0.5f, baseTop);
        glass.lineTo (cx - glassWidth * 0.5f, glassTop + glassWidth * 0.5f);
        glass.quadraticTo (cx - glassWidth * 0.5f, glassTop, cx, glassTop);
        glass.quadraticTo (cx + glassWidth * 0.5f, glassTop, cx + glassWidth * 0.5f, glassTop + glassWidth * 0.5f);
        glass.lineTo (cx + glassWidth * 0.5f, baseTop);
        glass.closeSubPath();

        g.setGradientFill ({ Colour (0x40fff0d8), cx - glassWidth * 0.5f, 0.0f, Colour (0x10ffe0b0), cx + glassWidth * 0.5f, 0.0f, false });
        g.fillPath (glass);

        // Getter flash at the top of the glass.
        g.setGradientFill ({ Colour (0xb0302a30), cx, glassTop, Colour (0x00303030), cx, glassTop + 26.0f, false });
        g.fillPath (glass);

        // Plates and the glowing cathode between them.
        const auto plateTop = glassTop + 42.0f;
        const auto plateBottom = baseTop - 18.0f;

        g.setGradientFill ({ Colour (0xffffd27a), cx, (plateTop + plateBottom) * 0.5f, Colour (0x00ff7010), cx + 26.0f, (plateTop + plateBottom) * 0.5f, true });
        g.fillRect (Rectangle<float> (cx - 26.0f, plateTop - 10.0f, 52.0f, plateBottom - plateTop + 20.0f));

        for (auto side : { -1.0f, 1.0f })
        {
            // Each plate is 13 px wide, centred 13 px either side of the middle, leaving a 13 px
            // gap for the cathode drawn later.
            const auto plate = Rectangle<float> (13.0f, plateBottom - plateTop).withCentre ({ cx + side * 13.0f, (plateTop + plateBottom) * 0.5f });
            g.setGradientFill ({ Colour (0xff8a8580), plate.getX(), 0.0f, Colour (0xff3a3633), plate.getRight(), 0.0f, false });
            g.fillRect (plate);
            g.setColour (Colour (0x80000000));
            // Dark horizontal lines every 5 px give the plates a ribbed look.
            for (float y = plate.getY() + 4.0f; y < plate.getBottom() - 2.0f; y += 5.0f)
                g.drawLine (plate.getX(), y, plate.getRight(), y, 0.5f);
        }

        g.setColour (Colour (0xfffff2c0));
        g.fillRect (Rectangle<float> (cx - 1.6f, plateTop - 6.0f, 3.2f, plateBottom - plateTop + 12.0f));

        // Mica spacers and support rods.
        g.setColour (Colour (0xc0d8d0c0));
        // The spacers lie just above and just below the plates, 56 px wide, slightly wider than
        // the plates' 39 px span.
        g.fillRect (Rectangle<float> (cx - 28.0f, plateTop - 9.0f, 56.0f, 2.5f));
        g.fillRect (Rectangle<float> (cx - 28.0f, plateBottom + 6.0f, 56.0f, 2.5f));
        g.setColour (Colour (0xff6a6560));
        for (auto x : { -22.0f, 22.0f })
            g.drawLine (cx + x, plateTop - 14.0f, cx + x, baseTop, 1.0f);

        // Reflections on the glass.
        g.setColour (Colour (0x70ffffff));
        g.fillRoundedRectangle (Rectangle<float> (cx - glassWidth * 0.5f + 5.0f, glassTop + 22.0f, 4.0f, baseTop - glassTop - 40.0f), 2.0f);
        g.setColour (Colour (0x30ffffff));
        g.fillRoundedRectangle (Rectangle<float> (cx + glassWidth * 0.5f - 9.0f, glassTop + 30.0f, 2.5f, baseTop - glassTop - 60.0f), 1.2f);
        g.setColour (Colour (0x90fff4e0));
        g.strokePath (glass, juce::PathStrokeType (1.0f));

        // Bakelite base and socket.
        const auto base = Rectangle<float> (cx - 38.0f, baseTop, 76.0f, 22.0f);
        g.setGradientFill ({ Colour (0xff3b2a20), base.getX(), 0.0f, Colour (0xff120c09), base.getRight(), 0.0f, false });
        g.fillRoundedRectangle (base, 3.0f);
        g.setColour (Colour (0x40ffffff));
        g.drawLine (base.getX() + 3.0f, base.getY() + 1.0f, base.getRight() - 3.0f, base.getY() + 1.0f, 0.8f);

        const auto socket = Rectangle<float> (cx - 52.0f, baseTop + 22.0f, 104.0f, 12.0f);
        g.setGradientFill ({ Colour (0xffd9b36c), 0.0f, socket.getY(), Colour (0xff6d4e22), 0.0f, socket.getBottom(), false });
        g.fillRoundedRectangle (socket, 2.0f);
    }

    void drawCentreModule (Graphics& g)
    {
        // Shadow, brass frame and a dark lacquered face.
        g.setColour (Colour (0x50000000));
        g.fillRoundedRectangle (centreModule.translated (1.5f, 3.0f).expanded (2.0f), 8.0f);

        g.setGradientFill ({ Colour (0xfff0d597), centreModule.getX(), centreModule.getY(),
                             Colour (0xff7a5522), centreModule.getRight(), centreModule.getBottom(), false });
        g.fillRoundedRectangle (centreModule, 7.0f);

        // The face is inset 5 px, giving x 305, y 15, width 190 and height 370.
        const auto face = centreModule.reduced (5.0f);
        g.setGradientFill ({ Colour (0xff2a1f1a), face.getX(), face.getY(), Colour (0xff120d0b), face.getX(), face.getBottom(), false });
        g.fillRoundedRectangle (face, 4.0f);

        // Name plate.
        const auto nameArea = Rectangle<float> (face.getX(), face.getY() + 12.0f, face.getWidth(), 26.0f);
        g.setColour (Colour (0xff000000));
        // Black lettering 1 px lower, then the same lettering in a gold gradient on top, which
        // leaves a shadow along its lower edge.
        drawSpacedText (g, "FERROGLINT", serif (20.0f), 0.12f, nameArea.translated (0.0f, 1.0f));
        g.setGradientFill ({ Colour (0xfffbe7b5), 0.0f, nameArea.getY(), Colour (0xffc08d3c), 0.0f, nameArea.getBottom(), false });
        drawSpacedText (g, "FERROGLINT", serif (20.0f), 0.12f, nameArea);

        g.setColour (Colour (0xffb08040));
        g.fillRect (Rectangle<float> (face.getCentreX() - 60.0f, nameArea.getBottom() + 3.0f, 120.0f, 0.8f));
        g.setColour (Colour (0xffc9a36a));
        drawSpacedText (g, "TUBE  SATURATION", sans (7.0f), 0.35f,
                        Rectangle<float> (face.getX(), nameArea.getBottom() + 6.0f, face.getWidth(), 10.0f));

        // Valve window.
        const auto window = Rectangle<float> (face.getX() + 22.0f, 74.0f, face.getWidth() - 44.0f, 226.0f);
        g.setColour (Colour (0xff070505));
        g.fillRoundedRectangle (window.expanded (3.0f), 6.0f);
        g.setColour (Colour (0xff3a2a18));
        g.fillRoundedRectangle (window, 4.0f);
        g.setGradientFill ({ Colour (0xff140b06), window.getCentreX(), window.getCentreY(), Colour (0xff050302), window.getX(), window.getY(), true });
        g.fillRoundedRectangle (window.reduced (1.0f), 4.0f);

        {
            // The save state restores the clip when the block ends, so the gold frame drawn next
            // is not clipped to the window.
            Graphics::ScopedSaveState clip (g);
            // The glow fills whole rectangles; this clip keeps them 1 px inside the window's edge.
            g.reduceClipRegion (window.reduced (1.0f).toNearestInt());
            drawValve (g, window);

            // Glass in front of the window.
            g.setGradientFill ({ Colour (0x20ffffff), window.getX(), window.getY(), Colour (0x00ffffff), window.getCentreX(), window.getCentreY(), false });
            g.fillRect (window);
        }

        g.setGradientFill ({ Colour (0xffe8c886), window.getX(), window.getY(), Colour (0xff80602c), window.getRight(), window.getBottom(), false });
        g.drawRoundedRectangle (window.expanded (3.0f), 6.0f, 1.6f);

        // Output display, captioned above.
        const Palette centrePalette { {}, {}, Colour (0xffe3c48a), Colour (0x90000000), Colour (0xffe07a2c), {}, {} };
        drawEngraved (g, "OUTPUT", sans (10.0f), 0.25f,
                      Rectangle<float> (outputField.getCentreX() - 50.0f, outputField.getY() - 19.0f, 100.0f, 13.0f),
                      centrePalette.ink, centrePalette.inkHighlight);
        drawDisplayWindow (g, outputField, centrePalette);

        // Maker's mark.
        g.setColour (Colour (0xffb08040));
        drawSpacedText (g, "TAMREL", sans (9.0f), 0.45f, Rectangle<float> (face.getX(), face.getBottom() - 22.0f, face.getWidth(), 12.0f));

        // Pilot lamps either side of the display.
        for (auto side : { -1.0f, 1.0f })
        {
            // One lamp 58 px each side of the output display's centre, each with a soft glow, a
            // bright bulb and a ring.
            const auto lamp = Point<float> (outputField.getCentreX() + side * 58.0f, outputField.getCentreY());
            g.setGradientFill ({ Colour (0xc0ff9a3c), lamp.x, lamp.y, Colour (0x00ff6a10), lamp.x + 10.0f, lamp.y, true });
            g.fillEllipse (Rectangle<float> (20.0f, 20.0f).withCentre (lamp));
            g.setGradientFill ({ Colour (0xffffe9b0), lamp.x - 1.0f, lamp.y - 1.0f, Colour (0xffc0400c), lamp.x + 4.0f, lamp.y + 4.0f, true });
            g.fillEllipse (Rectangle<float> (7.0f, 7.0f).withCentre (lamp));
            g.setColour (Colour (0xffc8a060));
            g.drawEllipse (Rectangle<float> (9.0f, 9.0f).withCentre (lamp), 1.0f);
        }

        // Each screw sits 9 px inside a corner of the face; the angle comes from its position, so
        // the top-left one at (314, 24) gets 314 × 0.13 + 24 × 0.07 ≈ 42.5 rad and no two slots
        // line up.
        for (auto corner : { face.getTopLeft() + Point<float> (9.0f, 9.0f), face.getTopRight() + Point<float> (-9.0f, 9.0f),
                             face.getBottomLeft() + Point<float> (9.0f, -9.0f), face.getBottomRight() + Point<float> (-9.0f, -9.0f) })
            drawScrew (g, corner, corner.x * 0.13f + corner.y * 0.07f);
    }
}

juce::Image SkinArtwork::render()
{
    // Pixel size is the editor size times SkinArtwork's scale; the final true clears the image
    // before drawing.
    juce::Image image (juce::Image::RGB, layout::editorWidth * scale, layout::editorHeight * scale, true, juce::SoftwareImageType());

    const auto leftHalf = Rectangle<float> (0.0f, 0.0f, layout::editorWidth * 0.5f, (float) layout::editorHeight);
    const auto rightHalf = leftHalf.withX (layout::editorWidth * 0.5f);

    {
        Graphics g (image);
        // The transform lets all drawing below use editor units.
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        drawPanel (g, leftHalf, beauty);
        drawPanel (g, rightHalf, beast);
    }

    // Grain works in pixels, not editor units; the two rectangles get their own strengths and
    // seeds.
    addGrain (image, { 0, 0, layout::editorWidth, layout::editorHeight * scale }, 0.018f, 101);
    addGrain (image, { layout::editorWidth, 0, layout::editorWidth, layout::editorHeight * scale }, 0.012f, 202);

    // A second Graphics draws everything else over the grained plates, with the same scale
    // transform.
    Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    // Bevelled edges of the two plates.
    for (auto [area, light, dark] : { std::tuple { leftHalf, Colour (0x90fffaf0), Colour (0x60502a10) },
                                      std::tuple { rightHalf, Colour (0x30ffffff), Colour (0xc0000000) } })
    {
        g.setColour (light);
        g.drawLine (area.getX(), area.getY() + 0.5f, area.getRight(), area.getY() + 0.5f, 1.0f);
        g.drawLine (area.getX() + 0.5f, area.getY(), area.getX() + 0.5f, area.getBottom(), 1.0f);
        g.setColour (dark);
        g.drawLine (area.getX(), area.getBottom() - 0.5f, area.getRight(), area.getBottom() - 0.5f, 1.0f);
        g.drawLine (area.getRight() - 0.5f, area.getY(), area.getRight() - 0.5f, area.getBottom(), 1.0f);
    }

    // Pinstripe borders inset on each plate.
    g.setColour (beauty.accent.withAlpha (0.55f));
    // A thin rounded border 17 px inside each plate, in that plate's accent.
    g.drawRoundedRectangle (leftHalf.reduced (17.0f), 8.0f, 0.8f);
    g.setColour (beast.accent.withAlpha (0.55f));
    g.drawRoundedRectangle (rightHalf.reduced (17.0f), 8.0f, 0.8f);

    // Each stage's scale texts come from its own type and filter text functions and cutoff range,
    // so the painted labels follow the parameters.
    drawStage (g, "BEAUTY", layout::beauty, layout::beautyType, layout::beautyFilter,
               scaleTexts (beautyTypeStringFromValue, beautyFilterStringFromValue, parameter_facts::beautyCutoffRange), beauty);
    drawStage (g, "BEAST", layout::beast, layout::beastType, layout::beastFilter,
               scaleTexts (beastTypeStringFromValue, beastFilterStringFromValue, parameter_facts::beastCutoffRange), beast);

    // Fixed positions in editor units, each slot at its own angle.
    drawScrew (g, { 10.0f, 10.0f }, 0.4f);
    drawScrew (g, { 10.0f, 390.0f }, 1.9f);
    drawScrew (g, { 790.0f, 10.0f }, 2.6f);
    drawScrew (g, { 790.0f, 390.0f }, 0.9f);

    // Drawn last, so the module covers the plates' inner bevels and pinstripes.
    drawCentreModule (g);

    return image;
}
