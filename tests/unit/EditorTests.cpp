// The editor: its controls, their layout and bindings, the output level field, the shared
// look-and-feel colours and the cached skin. Runs on the message thread under a display (xvfb).

#include "editor/EditorLayout.h"
#include "processor/PluginProcessor.h"
#include "CommaLocale.h"
#include "support/ParameterLists.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
    // Runs the message loop long enough for posted updates and the display's events to arrive.
    void dispatchPendingMessages()
    {
        // Keeps the message thread dispatching for up to 15 ms. Callers use it after any change
        // whose effect on the editor is posted rather than applied at once, such as a change made
        // on another thread or a label's commit.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (15);
    }

    // The editor's children in the order the editor adds them: beauty, ..., beastFilter, output.
    using namespace editor_layout;

    // Each knob is bound to the parameter at its own index in the layout (the output comes last).
    const auto knobParameterIds = []
    {
        // The knobs' ids are the first numKnobs entries of the layout-ordered ids, so entry i
        // names the parameter of child i. The output parameter, which comes last, is left out.
        std::array<const char*, numKnobs> ids {};
        std::copy_n (test_support::parameterIds.begin(), ids.size(), ids.begin());
        return ids;
    }();

    // Each test gets a fresh processor and an editor made by it. The processor is declared first,
    // so the editor, destroyed in reverse order, always goes before the processor it refers to.
    struct EditorTest : ::testing::Test
    {
        KorvaneAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };

        // The index must be a knob's child position. The output child is a Label, and the
        // dynamic_cast would then give null.
        juce::Slider& knob (int index) { return *dynamic_cast<juce::Slider*> (editor->getChildComponent (index)); }
        juce::Label& outputField() { return *dynamic_cast<juce::Label*> (editor->getChildComponent (output)); }

        // Dereferences the lookup, so the id must be one of the processor's parameters.
        juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.apvts.getParameter (id); }
        // The atomic holds the plain (unnormalised) value that the processor reads, not the 0..1
        // value the host sees.
        float valueOf (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

        // Takes a plain value, as the tests write them (for example -12.5 for the output), and
        // sends it as the host would.
        void setFromHost (const juce::String& id, float value)
        {
            auto& p = parameter (id);
            // Converting through the parameter's own range gives the normalised value that
            // setValueNotifyingHost expects.
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        void reopenEditor()
        {
            // The old editor is destroyed before the new one is made, so the two never exist
            // together. The new output field then reads the level afresh, since it only reads it
            // when it is created.
            editor.reset();
            editor.reset (processor.createEditor());
        }
    };

    // A knob's text box: the label the slider shows above the knob.
    juce::Label& textBoxOf (juce::Slider& slider)
    {
        // The slider's text box is found as its first Label child.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        // Throwing makes the test fail with a message instead of going on without a text box.
        throw std::logic_error ("slider without a text box");
    }

    // Click into a label, replace its text and press Return, as a user does.
    void typeInto (juce::Label& label, const juce::String& text)
    {
        // Opens the label's TextEditor, as a click would.
        label.showEditor();
        auto* textEditor = label.getCurrentTextEditor();
        // ASSERT in a void helper returns only from the helper. The calling test still fails.
        ASSERT_NE (textEditor, nullptr);
        // Passing false sends no change message, so only the Return below commits the text.
        textEditor->setText (text, false);
        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Lets the value posted by the commit reach the parameter and the knob before the test
        // checks them.
        dispatchPendingMessages();
    }

    // Builds an event at the component's centre, with the component as both target and originator
    // and one time for press and event. This lets tests call mouseDown, mouseUp or
    // mouseDoubleClick directly with chosen modifiers and click count.
    juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys modifiers, int clicks)
    {
        const auto position = component.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks, false };
    }

    // Averages each channel over the area and rounds. For example, two pixels with red 100 and 101
    // give 100.5, which rounds to 101.
    juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area)
    {
        double a = 0, r = 0, g = 0, b = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                a += c.getAlpha(); r += c.getRed(); g += c.getGreen(); b += c.getBlue();
            }
        }

        // The pixel count, width times height, that each sum is divided by.
        const auto n = (double) area.getWidth() * area.getHeight();
        return juce::Colour ((juce::uint8) std::lround (r / n), (juce::uint8) std::lround (g / n),
                             (juce::uint8) std::lround (b / n), (juce::uint8) std::lround (a / n));
    }

    // Counts every parameter-change notification the processor sends to its listeners.
    struct ParameterChangeCounter : juce::AudioProcessorListener
    {
        // Atomic, because the processor may call its listeners from whichever thread changed the
        // value.
        std::atomic<int> changes { 0 };

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };
}

//==============================================================================
TEST_F (EditorTest, NewEditorIsFixedSizeWithSevenVisibleControlsInOrder)
{
    // Fixed at 800 by 400.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 800, 400));
    EXPECT_FALSE (editor->isResizable());
    ASSERT_EQ (editor->getNumChildComponents(), 7);

    // Children from beauty to beastFilter are the six sliders. The output child is checked as a
    // Label below.
    for (int i = beauty; i <= beastFilter; ++i)
    {
        auto* slider = dynamic_cast<juce::Slider*> (editor->getChildComponent (i));
        ASSERT_NE (slider, nullptr) << "child " << i;
        EXPECT_TRUE (slider->isVisible());
    }

    auto* label = dynamic_cast<juce::Label*> (editor->getChildComponent (output));
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->isVisible());
    EXPECT_TRUE (label->isEnabled());
}

TEST_F (EditorTest, ControlsKeepTheirPlacesWhateverTheEditorSize)
{
    // Expected bounds in child order: the two large amount knobs, four small knobs, then the
    // output field last.
    const juce::Rectangle<int> expected[] { { 65, 82, 170, 170 }, { 17, 271, 80, 80 }, { 205, 271, 80, 80 },
                                            { 565, 82, 170, 170 }, { 516, 271, 80, 80 }, { 703, 271, 80, 80 },
                                            { 368, 332, 65, 20 } };

    // Resizing to 1000 by 300 and back must leave every control where it was. The controls are
    // placed in fixed pixels, not in proportion to the editor.
    for (auto size : { juce::Point<int> (800, 400), juce::Point<int> (1000, 300), juce::Point<int> (800, 400) })
    {
        editor->setSize (size.x, size.y);

        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (editor->getChildComponent (i)->getBounds(), expected[i]) << "child " << i << " at " << size.toString();
    }
}

TEST_F (EditorTest, SkinFillsTheWholeEditorAndStretchesWithIt)
{
    // The embedded skin is 1600 by 800, twice the editor's default size, and opaque.
    const auto skin = juce::ImageFileFormat::loadFrom (BinaryData::Ferroglint_Skin_png, BinaryData::Ferroglint_Skin_pngSize);
    ASSERT_EQ (skin.getBounds(), juce::Rectangle<int> (0, 0, 1600, 800));
    EXPECT_FALSE (skin.hasAlphaChannel());

    // Hiding every child leaves only the background in the snapshot.
    for (auto* child : editor->getChildren())
        child->setVisible (false);

    // Resizing to 400 by 400 changes the aspect ratio, so a matching result shows the skin is
    // stretched, not cropped or tiled.
    for (auto size : { juce::Point<int> (800, 400), juce::Point<int> (400, 400) })
    {
        editor->setSize (size.x, size.y);
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());

        // Compare cell by cell: each cell of the editor shows the matching cell of the skin.
        constexpr int columns = 8, rows = 4;
        // An 8 by 4 grid. At 800 by 400 each editor cell is 100 by 100 and each skin cell is 200
        // by 200. At 400 by 400 the editor cells become 50 by 100.
        for (int row = 0; row < rows; ++row)
        {
            for (int column = 0; column < columns; ++column)
            {
                const auto cell = [&] (juce::Rectangle<int> area)
                {
                    const auto width = area.getWidth() / columns, height = area.getHeight() / rows;
                    return juce::Rectangle<int> (column * width, row * height, width, height);
                };

                const auto shown = averageColour (snapshot, cell (snapshot.getBounds()));
                const auto source = averageColour (skin, cell (skin.getBounds()));
                // Full alpha in every cell shows the background covers the whole editor.
                EXPECT_EQ (shown.getAlpha(), 255) << "cell " << column << "," << row;
                // Brightness is compared within 0.03 rather than colours exactly, since scaling
                // resamples the pixels.
                EXPECT_NEAR (shown.getBrightness(), source.getBrightness(), 0.03f)
                    << "cell " << column << "," << row << " at " << size.toString();
            }
        }
    }
}

TEST_F (EditorTest, SkinIsDecodedOnceAndSharedThroughTheImageCache)
{
    // The cache key the test expects the editor to use: the address of the embedded PNG data as an
    // integer.
    const auto key = (juce::int64) (juce::pointer_sized_int) BinaryData::Ferroglint_Skin_png;
    // Releasing unused images drops any copy only the cache still holds. A copy that stays valid
    // means some other owner keeps it.
    juce::ImageCache::releaseUnusedImages();
    ASSERT_FALSE (juce::ImageCache::getFromHashCode (key).isValid()) << "another test still holds the skin";

    juce::Image canvas (juce::Image::ARGB, 800, 400, true);

    {
        juce::Graphics g (canvas);
        // The first paint of the editor is expected to decode the skin and put it into the cache.
        editor->paintEntireComponent (g, false);
    }

    const auto cached = juce::ImageCache::getFromHashCode (key);
    ASSERT_TRUE (cached.isValid()) << "the first paint put the skin into the cache";
    EXPECT_EQ (cached.getBounds(), juce::Rectangle<int> (0, 0, 1600, 800));

    // A second processor and editor. Painting both must reuse the cached image.
    KorvaneAudioProcessor secondProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (secondProcessor.createEditor());

    for (auto* e : { editor.get(), secondEditor.get() })
    {
        juce::Graphics g (canvas);
        e->paintEntireComponent (g, false);
    }

    // A fresh decode would have made new pixel data.
    EXPECT_EQ (juce::ImageCache::getFromHashCode (key).getPixelData(), cached.getPixelData());
}

//==============================================================================
TEST_F (EditorTest, KnobsAreRotaryWithEditableTextBoxesAbove)
{
    // Table rows in child order: the text-box width and the suffix shown after the value.
    struct Expected { int child; int width; const char* suffix; };
    const Expected table[] { { beauty, 80, " %" }, { beautyType, 40, "" }, { beautyFilter, 64, "" },
                             { beast, 80, " %" }, { beastType, 40, "" }, { beastFilter, 64, "" } };

    for (const auto& row : table)
    {
        auto& slider = knob (row.child);
        SCOPED_TRACE (knobParameterIds[row.child]);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxAbove);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_EQ (slider.getTextBoxWidth(), row.width);
        EXPECT_EQ (slider.getTextBoxHeight(), 20);
        EXPECT_EQ (slider.getTextValueSuffix(), juce::String (row.suffix));
        // The box is centred at the top. For a 170-wide amount knob with an 80-wide box, x is (170
        // - 80) / 2 = 45.
        EXPECT_EQ (textBoxOf (slider).getBounds(), juce::Rectangle<int> ((slider.getWidth() - row.width) / 2, 0, row.width, 20));
    }
}

TEST_F (EditorTest, EachKnobIsBoundToItsOwnParameterBothWays)
{
    for (int i = beauty; i <= beastFilter; ++i)
    {
        const juce::String id (knobParameterIds[i]);
        auto& slider = knob (i);
        auto& p = parameter (id);
        SCOPED_TRACE (id.toStdString());

        // The slider's range is the parameter's plain range.
        EXPECT_EQ (slider.getMinimum(), (double) p.getNormalisableRange().start);
        EXPECT_EQ (slider.getMaximum(), (double) p.getNormalisableRange().end);

        // Knob to parameter, and parameter back to knob; no other knob moves with it.
        slider.setValue (slider.proportionOfLengthToValue (0.75), juce::sendNotificationSync);
        EXPECT_NEAR (p.getValue(), 0.75f, 0.01f);

        // The reverse direction: a host change must move the knob to the matching share of its
        // travel.
        p.setValueNotifyingHost (0.25f);
        EXPECT_NEAR (slider.valueToProportionOfLength (slider.getValue()), 0.25, 0.01);

        for (int other = beauty; other <= beastFilter; ++other)
        {
            if (other == i)
                continue;

            // Each other knob must still show exactly its own parameter's value.
            EXPECT_EQ (knob (other).getValue(), (double) valueOf (knobParameterIds[other])) << knobParameterIds[other];
        }

        // Restoring the default keeps the next iteration's check of the other knobs against known
        // values.
        p.setValueNotifyingHost (p.getDefaultValue());
    }
}

TEST_F (EditorTest, DoubleClickOrAltClickReturnsKnobsToTheirDefaults)
{
    // The text each knob shows at its parameter's default, in child order.
    const char* const defaultTexts[] { "0.00 %", "A", "OFF", "0.00 %", "V", "OFF" };

    for (auto viaAltClick : { false, true })
    {
        // Plain values away from every default, so that a reset visibly changes each knob.
        const float busy[] { 40.0f, 3.0f, 1000.0f, 60.0f, 4.0f, 900.0f };
        for (int i = beauty; i <= beastFilter; ++i)
            setFromHost (knobParameterIds[i], busy[i]);

        for (int i = beauty; i <= beastFilter; ++i)
        {
            auto& slider = knob (i);
            if (viaAltClick)
            {
                // Alt-click is an alt press with the left button, then a release with alt still
                // held.
                slider.mouseDown (mouseEventOn (slider, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), 1));
                slider.mouseUp (mouseEventOn (slider, juce::ModifierKeys (juce::ModifierKeys::altModifier), 1));
            }
            else
            {
                // A double-click is sent as a single event with a click count of 2.
                slider.mouseDoubleClick (mouseEventOn (slider, {}, 2));
            }

            const juce::String id (knobParameterIds[i]);
            // Exact equality: the reset must land on the default itself, not near it.
            EXPECT_EQ (parameter (id).getValue(), parameter (id).getDefaultValue()) << id << (viaAltClick ? " alt-click" : " double-click");
            EXPECT_EQ (textBoxOf (slider).getText(), juce::String (defaultTexts[i])) << id;
        }
    }
}

//==============================================================================
struct TypedKnobCase
{
    // Used as the test's name.
    const char* name;
    int child;
    // A plain value set before typing. It differs from the expected result, so each case shows
    // that the typed text decided the outcome.
    float startValue;
    const char* typed;
    float expectedValue;
    const char* expectedText;
};

class EditorKnobTyping : public EditorTest, public ::testing::WithParamInterface<TypedKnobCase> {};

// Typed text goes through the knob's text box and the parameter's conversion to a value. Value,
// box text and knob position must all agree.
TEST_P (EditorKnobTyping, TypedTextSetsTheParameterThroughItsConversion)
{
    const auto& c = GetParam();
    const juce::String id (knobParameterIds[c.child]);
    setFromHost (id, c.startValue);

    auto& box = textBoxOf (knob (c.child));
    typeInto (box, c.typed);

    // Exact comparison against the plain value stored for the processor.
    EXPECT_EQ (valueOf (id), c.expectedValue);
    EXPECT_EQ (box.getText(), juce::String (c.expectedText));
    EXPECT_EQ (knob (c.child).getValue(), (double) c.expectedValue);
}

// For example, "150" clamps to 100 and shows "100.00 %". "nan" and letters the type knobs don't
// know, including lower-case "c", land on 0. On beautyFilter, both "OFF" and "12000" give 10000,
// shown as "OFF".
INSTANTIATE_TEST_SUITE_P (Editor, EditorKnobTyping, ::testing::Values (
    TypedKnobCase { "AmountNumber", beauty, 0.0f, "50", 50.0f, "50.00 %" },
    TypedKnobCase { "AmountWithSuffix", beauty, 0.0f, "50 %", 50.0f, "50.00 %" },
    TypedKnobCase { "BeastAmountWithSuffix", beast, 0.0f, "50 %", 50.0f, "50.00 %" },
    TypedKnobCase { "AmountAboveRange", beauty, 10.0f, "150", 100.0f, "100.00 %" },
    TypedKnobCase { "AmountBelowRange", beast, 10.0f, "-5", 0.0f, "0.00 %" },
    TypedKnobCase { "AmountNotANumber", beauty, 10.0f, "nan", 0.0f, "0.00 %" },
    TypedKnobCase { "BeautyTypeLetter", beautyType, 0.0f, "C", 2.0f, "C" },
    TypedKnobCase { "BeautyTypeForeignLetter", beautyType, 3.0f, "W", 0.0f, "A" },
    TypedKnobCase { "BeautyTypeLowerCase", beautyType, 3.0f, "c", 0.0f, "A" },
    TypedKnobCase { "BeastTypeLetter", beastType, 0.0f, "X", 2.0f, "X" },
    TypedKnobCase { "BeastTypeForeignLetter", beastType, 4.0f, "B", 0.0f, "V" },
    TypedKnobCase { "BeautyFilterOff", beautyFilter, 1000.0f, "OFF", 10000.0f, "OFF" },
    TypedKnobCase { "BeautyFilterHertz", beautyFilter, 10000.0f, "1000 Hz", 1000.0f, "1000 Hz" },
    TypedKnobCase { "BeautyFilterAboveRange", beautyFilter, 1000.0f, "12000", 10000.0f, "OFF" },
    TypedKnobCase { "BeautyFilterNotANumber", beautyFilter, 1000.0f, "NaN", 200.0f, "200 Hz" },
    TypedKnobCase { "BeastFilterOff", beastFilter, 1000.0f, "OFF", 8000.0f, "OFF" },
    TypedKnobCase { "BeastFilterBelowRange", beastFilter, 1000.0f, "100", 500.0f, "500 Hz" }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (EditorTest, FilterKnobsAtHalfTravelFollowTheSkew)
{
    auto& beautyFilterKnob = knob (beautyFilter);
    auto& beastFilterKnob = knob (beastFilter);

    // Half of each knob's travel. The exact values below depend on the knob's skew matching the
    // parameter's.
    beautyFilterKnob.setValue (beautyFilterKnob.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
    beastFilterKnob.setValue (beastFilterKnob.proportionOfLengthToValue (0.5), juce::sendNotificationSync);

    // Exact plain values, not the midpoints of the ranges.
    EXPECT_EQ (valueOf ("beautyFilter"), 2650.0f);
    EXPECT_EQ (valueOf ("beastFilter"), 2375.0f);
    EXPECT_EQ (textBoxOf (beautyFilterKnob).getText(), "2650 Hz");
    EXPECT_EQ (textBoxOf (beastFilterKnob).getText(), "2375 Hz");
}

TEST_F (EditorTest, HostAutomationFromAnotherThreadMovesKnobsAndTheirText)
{
    // Normalised values sent by the host, with the plain values and texts they must produce. For
    // example, 0.375 on beauty gives 37.5 and "37.50 %".
    const float normalised[] { 0.375f, 0.75f, 0.5f, 1.0f, 1.0f, 0.5f };
    const double expectedValues[] { 37.5, 3.0, 2650.0, 100.0, 4.0, 2375.0 };
    const char* const expectedTexts[] { "37.50 %", "D", "2650 Hz", "100.00 %", "Z", "2375 Hz" };

    // Changes from a thread other than the message thread reach the knobs only through posted
    // updates.
    std::thread host ([&]
    {
        for (int i = beauty; i <= beastFilter; ++i)
            parameter (knobParameterIds[i]).setValueNotifyingHost (normalised[i]);
    });
    host.join();
    // Those updates arrive only after the join, while the message loop runs.
    dispatchPendingMessages();

    for (int i = beauty; i <= beastFilter; ++i)
    {
        // Within 1e-4, since the plain value comes from a float conversion of the normalised one.
        EXPECT_NEAR (knob (i).getValue(), expectedValues[i], 1e-4) << knobParameterIds[i];
        EXPECT_EQ (textBoxOf (knob (i)).getText(), juce::String (expectedTexts[i])) << knobParameterIds[i];
    }
}

//==============================================================================
TEST_F (EditorTest, OutputFieldShowsTheLevelWithTwoDecimalsWhenOpened)
{
    // A new editor shows the default level with two decimals and " dB".
    EXPECT_EQ (outputField().getText(), "0.00 dB");

    // The field reads the level only when created, so the editor is reopened to show the new
    // value.
    setFromHost ("output", -12.5f);
    reopenEditor();
    EXPECT_EQ (outputField().getText(), "-12.50 dB");
}

TEST_F (EditorTest, OutputFieldWritesAFullStopWhateverTheLocale)
{
    // Switches the global C++ locale to a decimal comma for this test only. Its destructor
    // restores the previous locale.
    CommaLocale locale;

    setFromHost ("output", -12.5f);
    reopenEditor();
    // The text must still use a full stop.
    EXPECT_EQ (outputField().getText(), "-12.50 dB");
}

TEST_F (EditorTest, OutputFieldOpensOnASingleClickAndCommitsOnFocusLoss)
{
    auto& field = outputField();
    // Opens on a single click only. Losing focus keeps the edit rather than discarding it.
    EXPECT_TRUE (field.isEditableOnSingleClick());
    EXPECT_FALSE (field.isEditableOnDoubleClick());
    EXPECT_FALSE (field.doesLossOfFocusDiscardChanges());
    EXPECT_EQ (field.getJustificationType().getFlags(), juce::Justification::horizontallyCentred);
    EXPECT_EQ (field.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (field.findColour (juce::Label::outlineColourId), juce::Colours::white);

    field.showEditor();
    auto* textEditor = field.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);

    // Clicking elsewhere: the text editor reports the lost focus and the field commits the text.
    textEditor->setText ("-9", false);
    // Imitates a click elsewhere. Because loss of focus does not discard changes, the field
    // commits "-9".
    textEditor->focusLost (juce::Component::focusChangedByMouseClick);
    dispatchPendingMessages();

    // The commit closes the editor and stores -9, which the field shows as "-9.00 dB".
    EXPECT_FALSE (field.isBeingEdited());
    EXPECT_EQ (valueOf ("output"), -9.0f);
    EXPECT_EQ (field.getText(), "-9.00 dB");
}

struct TypedLevelCase
{
    const char* name;
    // A level set before reopening the editor, so that the field starts out showing it.
    float startValue;
    const char* typed;
    // The plain level expected after the commit.
    float expectedValue;
};

class EditorOutputTyping : public EditorTest, public ::testing::WithParamInterface<TypedLevelCase> {};

TEST_P (EditorOutputTyping, CommittedTextSetsTheLevelAndTheFieldShowsTheResult)
{
    const auto& c = GetParam();
    setFromHost ("output", c.startValue);
    reopenEditor();

    // Typed into the field and committed with Return.
    typeInto (outputField(), c.typed);

    EXPECT_EQ (valueOf ("output"), c.expectedValue);
    // Builds the expected text with two decimals. For example, -36 gives "-36.00 dB".
    EXPECT_EQ (outputField().getText(), juce::String ((double) c.expectedValue, 2) + " dB");
}

// "-50" and "3" clamp to -36 and 0. "-6.004" gives -6. "-6,5" stops at the comma and gives -6.
// Letters, empty text and any form of "nan" give 0, whatever the start value.
INSTANTIATE_TEST_SUITE_P (Editor, EditorOutputTyping, ::testing::Values (
    TypedLevelCase { "Number", 0.0f, "-6", -6.0f },
    TypedLevelCase { "NumberWithUnit", 0.0f, "-6 dB", -6.0f },
    TypedLevelCase { "BelowRange", 0.0f, "-50", -36.0f },
    TypedLevelCase { "AboveRange", -10.0f, "3", 0.0f },
    TypedLevelCase { "OffTheStep", 0.0f, "-6.004", -6.0f },
    TypedLevelCase { "CommaDecimal", 0.0f, "-6,5", -6.0f },
    TypedLevelCase { "LettersOnly", -10.0f, "loud", 0.0f },
    TypedLevelCase { "Empty", -10.0f, "", 0.0f },
    TypedLevelCase { "NotANumber", -10.0f, "nan", 0.0f },
    TypedLevelCase { "NotANumberMixedCase", -10.0f, "-NaN dB", 0.0f }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (EditorTest, RetypingTheCurrentLevelDoesNotNotifyTheHost)
{
    // Sets -6 first, so that the spellings below all match the current level.
    typeInto (outputField(), "-6");
    ASSERT_EQ (valueOf ("output"), -6.0f);

    // The listener is added only after the first change, so it counts only the retyped commits.
    ParameterChangeCounter counter;
    processor.addListener (&counter);

    // Three spellings of the same level. Each must leave the field showing "-6.00 dB".
    for (auto* sameLevel : { "-6.00", "-6 dB", " -6" })
    {
        typeInto (outputField(), sameLevel);
        EXPECT_EQ (outputField().getText(), "-6.00 dB") << sameLevel;
    }

    processor.removeListener (&counter);
    // No notification at all: committing an unchanged level must not reach the host.
    EXPECT_EQ (counter.changes.load(), 0);
    EXPECT_EQ (valueOf ("output"), -6.0f);
}

TEST_F (EditorTest, OutputFieldIgnoresAutomationUntilTheEditorIsReopened)
{
    // Host automation from another thread changes the level but not the open field's text.
    std::thread host ([this] { setFromHost ("output", -12.0f); });
    host.join();
    dispatchPendingMessages();

    EXPECT_EQ (valueOf ("output"), -12.0f);
    EXPECT_EQ (outputField().getText(), "0.00 dB");

    // Only a new editor picks up the automated level.
    reopenEditor();
    EXPECT_EQ (outputField().getText(), "-12.00 dB");
}

TEST_F (EditorTest, TypedLevelIsStoredAsTypedAndRestores)
{
    typeInto (outputField(), "-6 dB");

    // getStateInformation writes the parameter state that the search below reads.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const std::string bytes (static_cast<const char*> (state.getData()), state.getSize());
    // The output parameter is stored as the typed text "-6 dB", found by searching the state's
    // bytes.
    EXPECT_NE (bytes.find ("<PARAM id=\"output\" value=\"-6 dB\"/>"), std::string::npos) << bytes;

    KorvaneAudioProcessor restored;
    // A fresh processor reading that state back gets -6.
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.apvts.getRawParameterValue ("output")->load(), -6.0f);
}

//==============================================================================
TEST (EditorSharing, TwoInstancesShareTheDefaultLookAndFeelColours)
{
    // The one default look-and-feel that every editor in the process shares.
    auto& shared = juce::LookAndFeel::getDefaultLookAndFeel();
    // Checks the three knob colours through whichever lookup is passed in, so the same check can
    // run on a knob or on the look-and-feel itself.
    const auto expectColours = [] (const juce::String& where, auto findColour)
    {
        EXPECT_EQ (findColour (juce::Slider::thumbColourId), juce::Colours::white) << where;
        EXPECT_EQ (findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colours::transparentWhite) << where;
        EXPECT_EQ (findColour (juce::Slider::rotarySliderFillColourId), juce::Colours::transparentWhite) << where;
    };

    KorvaneAudioProcessor first, second;
    std::unique_ptr<juce::AudioProcessorEditor> firstEditor (first.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second.createEditor());

    EXPECT_NE (firstEditor.get(), secondEditor.get());
    // Both editors use the shared look-and-feel, not one of their own.
    EXPECT_EQ (&firstEditor->getLookAndFeel(), &shared);
    EXPECT_EQ (&secondEditor->getLookAndFeel(), &shared);

    // The editors keep nothing of their own: the knobs find the colours on the shared one.
    auto& secondKnob = *dynamic_cast<juce::Slider*> (secondEditor->getChildComponent (0));
    // Neither the editor nor its knob holds its own thumb colour, so the knob's lookup falls
    // through to the shared one.
    EXPECT_FALSE (secondEditor->isColourSpecified (juce::Slider::thumbColourId));
    EXPECT_FALSE (secondKnob.isColourSpecified (juce::Slider::thumbColourId));

    // Closing the first editor must not change the colours the second one's knob finds.
    firstEditor.reset();
    expectColours ("second editor's knob after the first closed", [&] (int id) { return secondKnob.findColour (id); });

    // Each editor sets the values again; closing them takes nothing away.
    shared.setColour (juce::Slider::thumbColourId, juce::Colours::red);
    firstEditor.reset (first.createEditor());
    // Closing every editor leaves the shared colours as the last editor set them.
    secondEditor.reset();
    firstEditor.reset();
    expectColours ("default look-and-feel after every editor closed", [&] (int id) { return shared.findColour (id); });
}

TEST_F (EditorTest, AttachmentsLetGoBeforeTheirKnobsAreDestroyed)
{
    // When a knob is being destroyed, its parameter changes on the message thread. A live
    // attachment would pass the change straight on to the dying knob.
    struct ChangeWhileKnobDies : juce::ComponentListener
    {
        // Each knob mapped to its parameter, so the listener knows which parameter to change when
        // a given knob dies.
        std::map<juce::Component*, juce::RangedAudioParameter*> parameters;
        int knobsDestroyed = 0;

        void componentBeingDeleted (juce::Component& knob) override
        {
            ++knobsDestroyed;
            auto* p = parameters.at (&knob);
            // Flipping to 1 - v always changes the value; for example, 0 becomes 1.
            p->setValueNotifyingHost (1.0f - p->getValue());
        }
    } listener;

    for (int i = beauty; i <= beastFilter; ++i)
    {
        // at() in the callback throws for any component not registered here.
        listener.parameters[&knob (i)] = &parameter (knobParameterIds[i]);
        knob (i).addComponentListener (&listener);
    }

    // Destroying the editor destroys all six knobs. Any update posted to them is flushed by the
    // dispatch that follows.
    editor.reset();
    dispatchPendingMessages();
    EXPECT_EQ (listener.knobsDestroyed, 6);
}

// A host thread automates every parameter while editors open and close on the message thread and
// one editor stays open throughout. No editor writes a parameter when it opens or closes, and the
// one that stayed open ends up showing the host's last values.
TEST (EditorTeardown, EditorsComingAndGoingUnderAutomationKeepTheHostsValues)
{
    KorvaneAudioProcessor processor;
    // The six knobs' parameters in child order, then the output, seven in all.
    std::vector<juce::RangedAudioParameter*> automated;
    for (auto* id : knobParameterIds)
        automated.push_back (processor.apvts.getParameter (id));
    automated.push_back (processor.apvts.getParameter ("output"));

    // Stays open through every round, then has its knobs checked against the host's last values.
    std::unique_ptr<juce::AudioProcessorEditor> steady (processor.createEditor());
    std::atomic<bool> running { true };
    std::vector<float> lastSent (automated.size()); // read only after the host thread has ended

    std::thread host ([&]
    {
        // A fixed seed makes the sequence of values repeat from run to run.
        juce::Random random (7);
        while (running)
        {
            for (size_t i = 0; i < automated.size(); ++i)
            {
                // Records each normalised value before sending it, so the last value sent to each
                // parameter is known after the join.
                lastSent[i] = random.nextFloat();
                automated[i]->setValueNotifyingHost (lastSent[i]);
            }
        }
    });

    // Opens an editor, lets its posted updates run, then closes it and lets the rest run.
    const auto openAndClose = [] (KorvaneAudioProcessor& p)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        dispatchPendingMessages();
        editor.reset();
        dispatchPendingMessages();
    };

    for (int round = 0; round < 20; ++round)
        openAndClose (processor);

    // Stops the host loop. The join makes lastSent safe to read on this thread.
    running = false;
    host.join();

    // Once more with the host silent, so that nothing overwrites what an editor might write.
    openAndClose (processor);

    for (size_t i = 0; i < automated.size(); ++i)
    {
        auto& p = *automated[i];
        SCOPED_TRACE (p.getParameterID().toStdString());
        // The plain value of the last value sent. Exact equality shows that no editor wrote a
        // value of its own.
        const auto expected = p.convertFrom0to1 (lastSent[i]);
        EXPECT_EQ (processor.apvts.getRawParameterValue (p.getParameterID())->load(), expected);

        // Only the knobs are checked against the steady editor, since the output field ignores
        // automation until reopened.
        if (i < std::size (knobParameterIds))
        {
            // Parameter i is child i, because the list follows the knobs' child order.
            auto& knob = *dynamic_cast<juce::Slider*> (steady->getChildComponent ((int) i));
            EXPECT_EQ (knob.getValue(), (double) expected);
            // The text box shows the parameter's own text plus the knob's suffix.
            EXPECT_EQ (textBoxOf (knob).getText(), p.getCurrentValueAsText() + knob.getTextValueSuffix());
        }
    }

    // With every editor gone, a change on the message thread reaches no attachment (a leftover one
    // would update its destroyed knob at once, which the sanitizer builds report).
    steady.reset();
    // Changed on the message thread after every editor has closed, so any attachment still
    // listening would touch a destroyed knob.
    for (auto* p : automated)
        p->setValueNotifyingHost (0.5f);
    dispatchPendingMessages();
}
