#include "HostFixture.h"
#include "editor/EditorLayout.h"

#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <set>
#include <thread>
#include <vector>

// The plug-in's window as a VST3 host opens it: its size, a picture of what it draws, and opening
// and closing it while audio runs.

namespace
{
    // JUCE looks up the window manager's atoms (WM_PROTOCOLS, WM_STATE, ...) without creating them
    // and uses them unchecked on every new window. A bare test display (Xvfb, no window manager)
    // has none of them yet, and the first window fails with BadAtom. Creating them before JUCE
    // connects, on a connection kept open so that the server keeps them, gives the display what
    // a desktop always has.
    const bool windowManagerAtomsExist = []
    {
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        void* display = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;

        if (display == nullptr || internAtom == nullptr)
            return false;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                            "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE" })
            internAtom (display, name, 0);

        return true;
    }();

    // Runs the host's message loop, which also drives the plug-in's own events and painting.
    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Puts the host's editor window on screen, where the plug-in attaches its view and paints.
    void showOnDesktop (juce::Component& window)
    {
        ASSERT_TRUE (windowManagerAtomsExist) << "no X display";
        window.setTopLeftPosition (40, 40);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    namespace layout = editor_layout;

    bool isNearWhite (juce::Colour c) { return c.getRed() > 235 && c.getGreen() > 235 && c.getBlue() > 235; }

    // Whether a knob's white thumb shows where the default rotary drawing puts it for a proportion of its travel.
    bool showsThumb (const juce::Image& snapshot, layout::Control knob, float proportion)
    {
        const auto at = layout::thumbCentre (knob, proportion).roundToInt();
        return isNearWhite (snapshot.getPixelAt (at.x, at.y));
    }

    juce::File buildFolder()
    {
        // The test program lives in <build folder>/tests/host/.
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory().getParentDirectory().getParentDirectory();
    }
}

TEST (EditorThroughHost, OpensAtItsFixedSizeAndCannotBeResized)
{
    auto plugin = hostfixture::createInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);

    // The host window takes the plug-in view's size and asks the view whether it can be resized.
    EXPECT_EQ (window->getWidth(), layout::editorWidth);
    EXPECT_EQ (window->getHeight(), layout::editorHeight);
    EXPECT_FALSE (window->isResizable());

    showOnDesktop (*window);
    pumpMessages (200);
    window->setSize (1000, 500);
    pumpMessages (100);
    EXPECT_EQ (plugin->getActiveEditor(), window.get());

    window.reset();
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST (EditorThroughHost, DrawsTheSkinAndItsControls)
{
    auto plugin = hostfixture::createInstance();
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    showOnDesktop (*window);

    // The plug-in paints its own embedded window; give it time, then grab what the screen shows.
    juce::Image snapshot;
    for (int attempt = 0; attempt < 40; ++attempt)
    {
        pumpMessages (100);
        snapshot = juce::createSnapshotOfNativeWindow (window->getWindowHandle());

        if (snapshot.isValid() && showsThumb (snapshot, layout::beauty, 0.0f))
            break;
    }

    ASSERT_TRUE (snapshot.isValid());
    ASSERT_EQ (snapshot.getBounds(), juce::Rectangle<int> (0, 0, layout::editorWidth, layout::editorHeight));

    const auto file = buildFolder().getChildFile ("editor-snapshot.png");
    file.deleteFile();
    {
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (snapshot.convertedToFormat (juce::Image::RGB), stream));
    }

    // A picture, not a blank or black window: many colours and a moderate overall brightness.
    std::set<juce::uint32> colours;
    double brightness = 0.0;
    for (int y = 0; y < snapshot.getHeight(); ++y)
    {
        for (int x = 0; x < snapshot.getWidth(); ++x)
        {
            const auto c = snapshot.getPixelAt (x, y);
            colours.insert (c.withAlpha ((juce::uint8) 255).getARGB());
            brightness += c.getBrightness();
        }
    }

    brightness /= snapshot.getWidth() * snapshot.getHeight();
    EXPECT_GT (colours.size(), 2000u);
    EXPECT_GT (brightness, 0.15);
    EXPECT_LT (brightness, 0.85);

    // Every knob shows its white thumb where its parameter's default puts it: the amounts and
    // types at the start of their travel, the filters at the end ("OFF").
    for (int knob = 0; knob < layout::numKnobs; ++knob)
    {
        const auto control = static_cast<layout::Control> (knob);
        const auto proportion = layout::kindOf (control) == layout::KnobKind::filter ? 1.0f : 0.0f;
        EXPECT_TRUE (showsThumb (snapshot, control, proportion)) << "thumb of the knob at " << layout::boundsOf (control).toString();
    }

    // The text boxes and the output field write white text over the skin.
    std::vector<juce::Rectangle<int>> texts;
    for (int knob = 0; knob < layout::numKnobs; ++knob)
        texts.push_back (layout::textBoxBounds (static_cast<layout::Control> (knob)));
    texts.push_back (layout::boundsOf (layout::output).reduced (2));

    for (const auto& area : texts)
    {
        int whitePixels = 0;
        for (int y = area.getY() + 3; y < area.getBottom() - 3; ++y)
            for (int x = area.getX() + 3; x < area.getRight() - 3; ++x)
                whitePixels += isNearWhite (snapshot.getPixelAt (x, y)) ? 1 : 0;

        EXPECT_GT (whitePixels, 4) << "text at " << area.toString();
    }
}

TEST (EditorThroughHost, OpensAndClosesRepeatedlyWhileAudioRuns)
{
    auto plugin = hostfixture::createInstance ({ 2, 48000.0, 256 });
    ASSERT_NE (plugin, nullptr);
    auto* beauty = hostfixture::findParameter (*plugin, "Beauty");
    ASSERT_NE (beauty, nullptr);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::int64 position = 0;

        while (running)
        {
            hostfixture::fillSine (block, 440.0, 48000.0, 0.5f, position);
            hostfixture::process (*plugin, block);
            finite = finite && hostfixture::allFinite (block);
            position += block.getNumSamples();
            ++blocks;
        }
    });

    for (int round = 0; round < 50; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
        ASSERT_NE (window, nullptr) << "round " << round;
        EXPECT_EQ (window->getWidth(), layout::editorWidth);

        // Every other round the window goes on screen, so the plug-in attaches and paints too.
        if (round % 2 == 0)
            showOnDesktop (*window);

        hostfixture::setNormalised (*beauty, (float) (round % 10) / 10.0f);
        pumpMessages (15);
        window.reset();
        pumpMessages (5);
    }

    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 50);
    EXPECT_TRUE (finite.load());
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}
