# FerroglintHosting: one build of JUCE set up as a VST3 host, for the command-line host and the
# host-level tests. They load the plug-in's own bundle, so this copy of JUCE is separate from the
# one inside the plug-in (the bundle hides its symbols).
#
# JUCE's modules are INTERFACE libraries whose sources compile into whatever links them. Linking
# them PRIVATE here compiles JUCE once, into this static library; its consumers get the same
# include paths and configuration macros through the properties published below, but none of
# JUCE's sources.
add_library(FerroglintHosting STATIC)

target_link_libraries(FerroglintHosting
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_basics
        juce::juce_recommended_config_flags
        # Debian's JUCE decodes images with the system's libpng and libjpeg; JUCE's app and
        # plug-in targets link them the same way.
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(FerroglintHosting
    PUBLIC
        # A program of its own, not a plug-in: JUCE sets the same for console and GUI apps.
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_AU=0
        JUCE_PLUGINHOST_ARA=0
        # The host tests run the message loop for set times (runDispatchLoopUntil).
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        # Debian's JUCE tree carries no FLAC or Ogg code; WAV is all the host writes.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_CAMERA=0
        JUCE_USE_CDBURNER=0
        JUCE_USE_CDREADER=0
        JUCE_DISABLE_JUCE_VERSION_PRINTING=1)

# What the modules give their direct consumers (include paths, JUCE_MODULE_AVAILABLE_*, the
# platform macros), evaluated over this target's link closure and handed on.
target_include_directories(FerroglintHosting INTERFACE
    $<TARGET_PROPERTY:FerroglintHosting,INCLUDE_DIRECTORIES>)
target_compile_definitions(FerroglintHosting INTERFACE
    $<TARGET_PROPERTY:FerroglintHosting,COMPILE_DEFINITIONS>)

# Loading a bundle as a host does, shared by the command-line host, the host-level tests and the fuzzer.
target_sources(FerroglintHosting PRIVATE "${PROJECT_SOURCE_DIR}/tools/hosting/BundleHost.cpp")
target_include_directories(FerroglintHosting PUBLIC "${PROJECT_SOURCE_DIR}/tools/hosting")
ferroglint_own_warnings("${PROJECT_SOURCE_DIR}/tools/hosting/BundleHost.cpp")
