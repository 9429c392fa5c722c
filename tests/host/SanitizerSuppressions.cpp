// Sanitizer reports to leave out of the host-level tests, read by the runtimes at start-up.
//
// LeakSanitizer: the X11 connections of the test process (JUCE's display and the one that
// registers the window-manager atoms a bare Xvfb lacks) live until the process ends; libX11
// and libxcb allocate for them where LSan cannot see our callers.
//
// JUCE's MessageManagerLock, taken on the thread that already is the message thread, keeps its
// internal entry mutex locked and destroys it that way (MessageManager::Lock::exit returns early
// when the lock was not acquired through a blocking message). Both the host's JUCE and the
// plug-in's JUCE do this on the message thread when a VST3 instance is created and when
// parameter text is asked for; it is a mutex-misuse report inside JUCE, not a data race.
// Each such lock also stays on TSan's list of locks the message thread holds, and after 64 of
// them (an editor opened a few times) TSan's lock-order checker stops the process with an
// internal CHECK failure; so that checker is off here. Data races are still reported.

#if FERROGLINT_TSAN_BUILD
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions()
{
    return "mutex:juce::MessageManager::Lock::~Lock\n";
}

extern "C" const char* __tsan_default_options();
extern "C" const char* __tsan_default_options()
{
    return "detect_deadlocks=0";
}
#endif

#if FERROGLINT_ASAN_BUILD
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\nleak:libxcb.so\n";
}
#endif
