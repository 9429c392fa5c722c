#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Hosting, parameter text and editors need JUCE's message manager; the tests run on its thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
