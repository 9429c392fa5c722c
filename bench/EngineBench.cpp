// The cost of the saturation engine against the literal reference engine: one second of 48 kHz
// stereo noise at -6 dBFS in blocks of 512, in three settings. The reported time of each benchmark
// is the CPU milliseconds per second of audio; a summary with the speed-up of the engine over the
// reference in each setting follows the table. This file supplies the bench executable's main().

#include "processor/ParameterFacts.h"
#include "processor/TubeSaturator.h"
#include "reference/LiteralSaturator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// The engine is prepared with these as sample rate, maximum block size and channel count;
// secondOfAudio is one second at benchRate, which makes each timed iteration the CPU time per
// second of audio.
constexpr double benchRate = 48000.0;
constexpr int benchChannels = 2;
constexpr int benchBlock = 512;
constexpr int secondOfAudio = 48000;

using Targets = TubeSaturator::Targets;

// Non-default amounts and curves, both low-passes off.
constexpr Targets filtersOffTargets { 60.0f, 2.0f, parameter_facts::beautyFilterOff, 40.0f, 3.0f, parameter_facts::beastFilterOff, -3.0f };
// The same with both low-passes running.
constexpr Targets filtersOnTargets { 60.0f, 2.0f, 3000.0f, 40.0f, 3.0f, 2000.0f, -3.0f };

// Steady settings set their targets once, in the constructor; the automated setting sets new
// targets before every block.
enum class Setting { steadyFiltersOff, steadyFiltersOn, automated };

const char* nameOf (Setting setting)
{
    switch (setting)
    {
        case Setting::steadyFiltersOff: return "steady, filters off";
        case Setting::steadyFiltersOn:  return "steady, filters on";
        case Setting::automated:        return "every parameter automated every block";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

const std::vector<float>& inputChannel (int channel)
{
    // Built once, from a fixed seed, on the first call and shared afterwards, so both engines and
    // every iteration process the same noise.
    static const auto channels = []
    {
        std::mt19937 random (20240611);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f); // -6 dBFS peak
        std::vector<std::vector<float>> audio (benchChannels, std::vector<float> (secondOfAudio));
        for (auto& ch : audio)
            for (auto& value : ch)
                value = sample (random);
        return audio;
    }();
    return channels[(size_t) channel];
}

int blocksPerSecond()
{
    // Rounds up: (48000 + 511) / 512 = 94 blocks, 93 full ones and a last one of 384 samples.
    return (secondOfAudio + benchBlock - 1) / benchBlock;
}

// Legal parameter values, snapped to their steps as the parameters hold them; the same sequence
// for both engines.
const std::vector<Targets>& automationTargets()
{
    // Each value is drawn as a whole number and then scaled, so it lies on its parameter's step:
    // amounts in 0.01 steps over 0 to 100, curves 0 to 4, cutoffs in whole hertz up to their off
    // positions, and the level in 0.01 steps from -36 to 0. The braced list evaluates its draws
    // left to right, so each field always takes the same draw.
    static const auto targets = []
    {
        std::mt19937 random (7);
        const auto whole = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
        std::vector<Targets> list;
        for (int i = 0; i < blocksPerSecond(); ++i)
            list.push_back ({ 0.01f * (float) whole (0, 10000), (float) whole (0, 4), (float) whole (200, 10000),
                              0.01f * (float) whole (0, 10000), (float) whole (0, 4), (float) whole (500, 8000),
                              -36.0f + 0.01f * (float) whole (0, 3600) });
        return list;
    }();
    return targets;
}

template <typename Engine>
class EngineRun
{
public:
    explicit EngineRun (Setting s) : setting (s), audio (benchChannels, std::vector<float> ((size_t) secondOfAudio))
    {
        engine.prepare ({ benchRate, (juce::uint32) benchBlock, (juce::uint32) benchChannels });

        // An automated run sets nothing here, and its first targets come from the first
        // processSecond. A steady run is settled before the timed loop, so only settled processing
        // is measured.
        if (setting != Setting::automated)
        {
            engine.setTargets (setting == Setting::steadyFiltersOff ? filtersOffTargets : filtersOnTargets);
            processSecond(); // lets every ramp end
        }
    }

    void processSecond()
    {
        // Processing is in place, so the noise is copied back each second; otherwise every second
        // would process the previous second's output.
        for (int ch = 0; ch < benchChannels; ++ch)
            std::memcpy (audio[(size_t) ch].data(), inputChannel (ch).data(), sizeof (float) * (size_t) secondOfAudio);

        int block = 0;
        for (int start = 0; start < secondOfAudio; start += benchBlock, ++block)
        {
            // The block index runs from 0 to 93, matching the 94 entries of automationTargets, so
            // every automated second replays the same sequence.
            if (setting == Setting::automated)
                engine.setTargets (automationTargets()[(size_t) block]);

            // Only the last block is short: 48000 - 47616 = 384.
            const auto length = std::min (benchBlock, secondOfAudio - start);
            float* channels[benchChannels];
            for (int ch = 0; ch < benchChannels; ++ch)
                channels[ch] = audio[(size_t) ch].data() + start;

            // The view points into audio at start without copying, so process writes its output
            // straight into the buffer.
            juce::dsp::AudioBlock<float> view (channels, (size_t) benchChannels, (size_t) length);
            engine.process (juce::dsp::ProcessContextReplacing<float> (view));
        }
    }

    const std::vector<std::vector<float>>& output() const { return audio; }

private:
    Setting setting;
    Engine engine;
    std::vector<std::vector<float>> audio;
};

template <typename Engine>
void runSecond (benchmark::State& state, Setting setting)
{
    // Constructed before the timed loop, so neither preparation nor the steady settings' settling
    // second is timed.
    EngineRun<Engine> run (setting);
    for (auto _ : state)
    {
        run.processSecond();
        // These stop the compiler from dropping processing whose result nothing else reads.
        benchmark::DoNotOptimize (run.output().front().data());
        benchmark::ClobberMemory();
    }
}

// Both engines must produce the same bits here too, or the comparison would mean nothing.
bool enginesAgree (Setting setting)
{
    // Fresh runs of both engines with the same setting and input. Two seconds are compared, the
    // second starting from the state the first left behind. The comparison is bitwise, so any
    // difference counts, even the sign of a zero.
    EngineRun<TubeSaturator> engine (setting);
    EngineRun<reference::LiteralSaturator> literal (setting);
    for (int second = 0; second < 2; ++second)
    {
        engine.processSecond();
        literal.processSecond();
        for (int ch = 0; ch < benchChannels; ++ch)
            if (std::memcmp (engine.output()[(size_t) ch].data(), literal.output()[(size_t) ch].data(),
                             sizeof (float) * (size_t) secondOfAudio) != 0)
                return false;
    }
    return true;
}

// These names both register the benchmarks and look up their times in the reporter's map, so the
// two uses must match.
const char* engineName = "TubeSaturator";
const char* referenceName = "LiteralSaturator";

std::string benchmarkName (const char* engine, Setting setting)
{
    const char* suffix = setting == Setting::steadyFiltersOff ? "steadyFiltersOff"
                       : setting == Setting::steadyFiltersOn  ? "steadyFiltersOn"
                                                              : "automated";
    // For example, TubeSaturator with steadyFiltersOn gives TubeSaturator/steadyFiltersOn, the key
    // that main looks up.
    return std::string (engine) + "/" + suffix;
}

// Keeps the CPU time of every benchmark for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // The console table is still printed. Each plain iteration run and each mean aggregate
        // then stores its CPU time under its name, in the unit registered for it (milliseconds),
        // and a later one overwrites an earlier one of the same name.
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                cpuMilliseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }

    std::map<std::string, double> cpuMilliseconds;
};
} // namespace

int main (int argc, char** argv)
{
    // This is also the order of the summary rows.
    const Setting settings[] { Setting::steadyFiltersOff, Setting::steadyFiltersOn, Setting::automated };

    for (auto setting : settings)
    {
        // Times are reported in milliseconds, and one iteration is one second of audio.
        benchmark::RegisterBenchmark (benchmarkName (engineName, setting).c_str(), runSecond<TubeSaturator>, setting)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (benchmarkName (referenceName, setting).c_str(), runSecond<reference::LiteralSaturator>, setting)
            ->Unit (benchmark::kMillisecond);
    }

    // Flags such as a name filter are read after registration; any flag the library does not know
    // ends the program with 1.
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    std::printf ("\nCPU milliseconds per second of 48 kHz stereo audio (blocks of %d):\n", benchBlock);
    std::printf ("%-40s %14s %14s %9s %s\n", "setting", engineName, referenceName, "speed-up", "same output");
    bool allAgree = true;
    for (auto setting : settings)
    {
        // A benchmark left out by a filter has no entry, and its setting is skipped entirely,
        // including the output check.
        const auto engine = reporter.cpuMilliseconds.find (benchmarkName (engineName, setting));
        const auto literal = reporter.cpuMilliseconds.find (benchmarkName (referenceName, setting));
        if (engine == reporter.cpuMilliseconds.end() || literal == reporter.cpuMilliseconds.end())
            continue;

        // The check runs after all timing is done, so it never adds to a measured time.
        const bool agree = enginesAgree (setting);
        allAgree = allAgree && agree;
        // The speed-up is reference time over engine time: 12.0 ms against 3.0 ms prints 4.0x.
        std::printf ("%-40s %14.3f %14.3f %8.1fx %s\n", nameOf (setting), engine->second, literal->second,
                     literal->second / engine->second, agree ? "yes" : "NO");
    }

    benchmark::Shutdown();
    // Exits with 1 if any compared setting gave different bits; settings skipped above do not
    // count.
    return allAgree ? 0 : 1;
}
