/*
 * Checks that the processor's audio-thread entry points never allocate or lock, using a per-thread
 * tally that the replaced allocator and mutex functions feed. A first test checks the tally itself
 * with probes that must or must not allocate or lock, and confirms another thread's work stays out
 * of it. A table-driven test then runs processBlock across channel counts, block sizes, filter
 * states, automation and a second prepare. A last test counts updateParameters alone. Parameters
 * are set and buffers filled before a CountedSection opens, so only the processor's own call is
 * counted.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>

// The audio thread must not allocate or lock. This file counts, on the calling thread only, every
// allocation (operator new in all its forms, malloc, calloc, realloc) and every mutex lock made
// while a counted section runs, by interposing those functions in the test executable. Sanitizer
// runtimes own the allocator and the mutex functions, so there the interposition is left out and
// the tests skip.

#if ! (FERROGLINT_ASAN_BUILD || FERROGLINT_TSAN_BUILD)
 #define FERROGLINT_COUNTS_CALLS 1
#endif

namespace
{
    // Per-thread tally. While active is false nothing is added, so allocations made by a test's
    // own setup outside a section are ignored.
    struct CallCounts
    {
        bool active = false;
        long allocations = 0;
        long locks = 0;
    };

    // Plain thread-local data in the executable: reaching it allocates nothing.
    thread_local CallCounts counts;

    // Counts what the calling thread does while it lives.
    struct CountedSection
    {
        // Resets the tally on entry, so each section starts from zero. Sections must not nest: an
        // inner one would clear the outer's counts and, on exit, stop the outer's counting.
        CountedSection() noexcept  { counts = {}; counts.active = true; }
        ~CountedSection() noexcept { counts.active = false; }

        // Plain loads of the thread-local tally, so reading them inside a section adds nothing to
        // it.
        long allocations() const noexcept { return counts.allocations; }
        long locks() const noexcept       { return counts.locks; }
    };
}

#if FERROGLINT_COUNTS_CALLS
namespace
{
    // Runs inside malloc and operator new, so it may only touch the thread-local tally; allocating
    // or locking here would recurse.
    void noteAllocation() noexcept
    {
        if (counts.active)
            ++counts.allocations;
    }

    void noteLock() noexcept
    {
        if (counts.active)
            ++counts.locks;
    }
}

extern "C"
{
    // glibc's internal allocator entry points, which let the replacements below reach the real
    // allocator without calling themselves.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
    // glibc's own entry points under their old names, since the public ones are replaced below.
    int glibcMutexLock (pthread_mutex_t*);
    int glibcMutexTrylock (pthread_mutex_t*);
    // Binds the local names to glibc's versioned mutex symbols, so these calls reach the real lock
    // and not the counting pthread_mutex_lock defined below.
    __asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    __asm__ (".symver glibcMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");

    // Each allocator counts, then forwards. Freeing is not counted, and free goes straight to the
    // matching __libc_free.
    void* malloc (size_t size)               { noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size) { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, size_t size)     { noteAllocation(); return __libc_realloc (p, size); }
    void free (void* p)                      { __libc_free (p); }

    // Only acquiring a mutex is counted, through lock and trylock; unlock is left as it is.
    int pthread_mutex_lock (pthread_mutex_t* m)    { noteLock(); return glibcMutexLock (m); }
    int pthread_mutex_trylock (pthread_mutex_t* m) { noteLock(); return glibcMutexTrylock (m); }
}

namespace
{
    // Shared body of the plain new forms. A zero-byte request is raised to one byte so each new
    // still gets its own non-null pointer, and a null from malloc becomes std::bad_alloc as the
    // throwing forms require.
    void* allocate (size_t size)
    {
        noteAllocation();
        if (auto* p = __libc_malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    // Path for over-aligned types, reached by the alignas (64) probe below; the requested
    // alignment goes straight to __libc_memalign.
    void* allocateAligned (size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        if (auto* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }
}

void* operator new (size_t size)                                        { return allocate (size); }
void* operator new[] (size_t size)                                      { return allocate (size); }
// The nothrow forms reuse the throwing path and turn std::bad_alloc into nullptr.
void* operator new (size_t size, const std::nothrow_t&) noexcept        { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept      { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (size_t size, std::align_val_t a)                    { return allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a)                  { return allocateAligned (size, a); }
void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept   { try { return allocateAligned (size, a); } catch (...) { return nullptr; } }
void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { try { return allocateAligned (size, a); } catch (...) { return nullptr; } }

// Every delete form frees through __libc_free, which matches both allocate paths; the size and
// alignment arguments are not needed for that.
void operator delete (void* p) noexcept                                 { __libc_free (p); }
void operator delete[] (void* p) noexcept                               { __libc_free (p); }
void operator delete (void* p, size_t) noexcept                         { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept                       { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept          { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept        { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept       { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept     { __libc_free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept   { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
#endif

using namespace processor_test;

namespace
{
    // GTEST_SKIP only returns from this helper, so each caller checks IsSkipped right after and
    // returns itself.
    void skipUnlessCounting()
    {
       #if ! FERROGLINT_COUNTS_CALLS
        GTEST_SKIP() << "the sanitizer runtime owns malloc and the mutex functions";
       #endif
    }

    // Keeps the optimiser from dropping an allocation whose result is unused.
    template <typename T>
    void keep (T* p) { asm volatile ("" : : "g" (p) : "memory"); }
}

// Validates the tally before any other test relies on it. A counter that misses a call fails a
// probe that should count, and one that counts too much fails the empty probe.
TEST (RealtimeSafetyCounting, seesEveryKindOfAllocationAndLock)
{
    skipUnlessCounting();
    if (IsSkipped())
        return;

    struct Probe
    {
        const char* name;
        void (*run)();
        bool allocates, locks;
    };

    // The JUCE probes show that library code reaches the replaced functions as well. The empty
    // probe shows that opening and reading a section costs nothing.
    const Probe probes[] {
        { "new", [] { auto* p = new int (1); keep (p); delete p; }, true, false },
        { "new[]", [] { auto* p = new float[16]; keep (p); delete[] p; }, true, false },
        { "nothrow new", [] { auto* p = new (std::nothrow) double; keep (p); delete p; }, true, false },
        { "aligned new", [] { struct alignas (64) Wide { float v[16]; }; auto* p = new Wide; keep (p); delete p; }, true, false },
        { "malloc", [] { auto* p = std::malloc (8); keep (p); std::free (p); }, true, false },
        { "calloc", [] { auto* p = std::calloc (2, 8); keep (p); std::free (p); }, true, false },
        { "realloc", [] { auto* p = std::realloc (nullptr, 8); keep (p); std::free (p); }, true, false },
        { "juce::String", [] { juce::String s ("a text long enough to need the heap"); keep (&s); }, true, false },
        { "filter coefficients", [] { auto c = juce::dsp::IIR::Coefficients<float>::makeLowPass (44100.0, 1000.0f); keep (c.get()); }, true, false },
        { "juce::CriticalSection", [] { juce::CriticalSection lock; const juce::ScopedLock sl (lock); }, false, true },
        { "std::mutex", [] { std::mutex m; std::lock_guard<std::mutex> g (m); }, false, true },
        { "nothing", [] {}, false, false },
    };

    for (const auto& probe : probes)
    {
        SCOPED_TRACE (probe.name);
        long allocations = 0, locks = 0;
        {
            CountedSection section;
            probe.run();
            allocations = section.allocations();
            locks = section.locks();
        }
        // Compared as yes or no, because the exact number of calls depends on the library; the
        // count is printed on failure.
        EXPECT_EQ (allocations > 0, probe.allocates) << allocations;
        EXPECT_EQ (locks > 0, probe.locks) << locks;
    }

    // Another thread's allocations are not the audio thread's.
    CountedSection section;
    // The section is already open while the thread starts, so any start-up allocations on this
    // thread are counted before afterStart is read. After that, only the join is compared, because
    // the other thread's new writes to its own thread-local tally.
    std::thread other ([] { auto* p = new int (2); keep (p); delete p; });
    const auto afterStart = section.allocations();
    other.join();
    EXPECT_EQ (section.allocations(), afterStart);
}

struct RealtimeCase
{
    // Lets the test framework print a row by its name rather than as raw bytes.
    friend std::ostream& operator<< (std::ostream& os, const RealtimeCase& c) { return os << c.name; }

    const char* name;
    int channels;
    int blockSize;
    bool filtersOn;
    bool automate;
    bool preparesTwice;
};

class RealtimeSafety : public ::testing::TestWithParam<RealtimeCase> {};

// processBlock allocates nothing and takes no lock, whatever the settings, the block size, the
// channel count and however often the parameters move.
TEST_P (RealtimeSafety, processBlockNeitherAllocatesNorLocks)
{
    skipUnlessCounting();
    if (IsSkipped())
        return;

    const auto& c = GetParam();
    KorvaneAudioProcessor processor;
    // canonicalChannelSet gives mono for 1 and stereo for 2. The layout must be accepted before
    // anything else, because the buffer below is built with the same channel count.
    const auto set = juce::AudioChannelSet::canonicalChannelSet (c.channels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout));

    // Index 2 is the beauty cutoff and index 5 the beast cutoff. Setting both to their off values
    // turns the filters off while the other parameters stay away from their defaults.
    auto settings = busySettings;
    if (! c.filtersOn)
    {
        settings[2] = parameter_facts::beautyFilterOff;
        settings[5] = parameter_facts::beastFilterOff;
    }
    setParameters (processor, settings);

    processor.prepareToPlay (44100.0, c.blockSize);
    juce::AudioBuffer<float> buffer (c.channels, c.blockSize);
    juce::MidiBuffer midi;

    // Adds up the counts over all blocks and checks once per run, so a failure reports the total
    // rather than one line per block.
    const auto runBlocks = [&] (int count)
    {
        long allocations = 0, locks = 0;
        for (int b = 0; b < count; ++b)
        {
            if (c.automate)
            {
                // Every parameter moves before every block, each to a fresh value in its range.
                for (int i = 0; i < 7; ++i)
                {
                    auto& p = parameter (processor, i);
                    // For block 0, parameter 0 gets 0.137 and parameter 6 gets 0.137 + 0.426 =
                    // 0.563 of its normalised range. fmod keeps every value in [0, 1) as the block
                    // index grows.
                    p.setValueNotifyingHost (std::fmod (0.137f * (float) (b + 1) + 0.071f * (float) i, 1.0f));
                }
            }
            fillSignal (buffer, b * c.blockSize);

            // Opened after automation and the fill, so only processBlock's own calls are counted.
            CountedSection section;
            processor.processBlock (buffer, midi);
            allocations += section.allocations();
            locks += section.locks();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (locks, 0);
    };

    // Long enough for ramps to start, run and end (one ramp is 881 steps at 44100 Hz).
    const auto blocks = std::max (20, 4096 / c.blockSize);
    // blocks is max (20, 4096 / blockSize): 4096 one-sample blocks, 64 blocks of 64, or 20 blocks
    // of 512 (10240 samples). Each run covers at least one 881-step ramp.
    runBlocks (blocks);

    if (c.preparesTwice)
    {
        // The second prepare, at another rate, happens outside any section. What this checks is
        // that processBlock stays free of allocations and locks after preparing again.
        processor.prepareToPlay (48000.0, c.blockSize);
        runBlocks (blocks);
    }
}

// CaseName turns each row's name into the test's name, so names must stay unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (RealtimeTable, RealtimeSafety, ::testing::Values (
    RealtimeCase { "steadyMonoFiltersOff1", 1, 1, false, false, false },
    RealtimeCase { "steadyMonoFiltersOff64", 1, 64, false, false, false },
    RealtimeCase { "steadyMonoFiltersOff512", 1, 512, false, false, false },
    RealtimeCase { "steadyStereoFiltersOff1", 2, 1, false, false, false },
    RealtimeCase { "steadyStereoFiltersOff64", 2, 64, false, false, false },
    RealtimeCase { "steadyStereoFiltersOff512", 2, 512, false, false, false },
    RealtimeCase { "steadyMonoFiltersOn1", 1, 1, true, false, false },
    RealtimeCase { "steadyMonoFiltersOn64", 1, 64, true, false, false },
    RealtimeCase { "steadyMonoFiltersOn512", 1, 512, true, false, false },
    RealtimeCase { "steadyStereoFiltersOn1", 2, 1, true, false, false },
    RealtimeCase { "steadyStereoFiltersOn64", 2, 64, true, false, false },
    RealtimeCase { "steadyStereoFiltersOn512", 2, 512, true, false, false },
    RealtimeCase { "automatedMono1", 1, 1, true, true, false },
    RealtimeCase { "automatedMono64", 1, 64, true, true, false },
    RealtimeCase { "automatedMono512", 1, 512, true, true, false },
    RealtimeCase { "automatedStereo1", 2, 1, true, true, false },
    RealtimeCase { "automatedStereo64", 2, 64, true, true, false },
    RealtimeCase { "automatedStereo512", 2, 512, true, true, false },
    RealtimeCase { "secondPrepareSteadyStereo64", 2, 64, true, false, true },
    RealtimeCase { "secondPrepareAutomatedMono512", 1, 512, true, true, true },
    RealtimeCase { "secondPrepareAutomatedStereo1", 2, 1, false, true, true }),
    CaseName{});

// VST3 automation reaches the processor on the audio thread, so the hand-over it triggers must be
// as clean as processBlock. (The framework's own notification around it is not ours to count.)
TEST (RealtimeSafetyHandOver, updateParametersNeitherAllocatesNorLocks)
{
    skipUnlessCounting();
    if (IsSkipped())
        return;

    KorvaneAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);

    // Each round sets fresh normalised values: in round 0, parameter 0 gets 0.29 and parameter 1
    // gets 0.29 + 0.17 = 0.46.
    for (int round = 0; round < 50; ++round)
    {
        // The framework's notification is left out of the count; the processor's part is counted.
        for (int i = 0; i < 7; ++i)
            parameter (processor, i).setValueNotifyingHost (std::fmod (0.29f * (float) (round + 1) + 0.17f * (float) i, 1.0f));

        long allocations = 0, locks = 0;
        {
            CountedSection section;
            // Called directly, without processBlock around it, so anything counted here belongs to
            // the hand-over alone.
            processor.updateParameters();
            allocations = section.allocations();
            locks = section.locks();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (locks, 0);

        fillSignal (buffer, round * 64);
        // Runs the engine on this round's values before the next round sets new ones.
        process (processor, buffer);
    }
}
