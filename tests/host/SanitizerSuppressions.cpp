// LeakSanitizer reports to leave out of the host-level tests, read by the runtime at start-up:
// the X11 connections of the test process (JUCE's display and the one that registers the
// window-manager atoms a bare Xvfb lacks) live until the process ends, and libX11 and libxcb
// allocate for them where LSan cannot see our callers.

#if FERROGLINT_ASAN_BUILD
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\nleak:libxcb.so\n";
}
#endif
