# Filled in by the host-level test suite: a JUCE build with VST3 hosting for tools and host tests.
