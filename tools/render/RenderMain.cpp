// ferroglint-render: loads a VST3 bundle as a host does, runs a test signal through it and reports
// the levels. Exits non-zero if anything fails, including output that is not finite.

#include "BundleHost.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>

namespace
{
// Printed by main when there are no arguments (exit 2) or on --help or -h (exit 0); the name=value
// syntax it describes is what setParameters and findParameter implement.
const char* const usage =
    "usage: ferroglint-render [options] BUNDLE.vst3 [parameter=value ...]\n"
    "  --channels 1|2        mono or stereo in and out (default 2)\n"
    "  --rate HZ             sample rate (default 48000)\n"
    "  --block N             block size (default 512)\n"
    "  --seconds S           length of the test signal (default 1)\n"
    "  --signal sweep|sine|noise   20 Hz to 20 kHz sweep, 1 kHz sine or white noise (default sweep)\n"
    "  --level DB            peak level of the signal in dBFS (default -6)\n"
    "  --wav FILE            write the output as a 24-bit WAV file\n"
    "  --float               write the WAV file as 32-bit float instead\n"
    "A parameter is named by its host id, its name or its name without spaces (\"beautyType\"),\n"
    "and its value is read as text in the parameter's own units (beauty=60 beautyType=C output=-3).\n";

// Defaults match the usage text; parseOptions fills it and checks every range before any plug-in
// is loaded.
struct Options
{
    juce::String bundle;
    juce::StringArray assignments;
    int channels = 2;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double seconds = 1.0;
    juce::String signal = "sweep";
    float levelDb = -6.0f;
    juce::File wav;
    bool floatWav = false;
};

// Thrown for every error the user should see; main catches it, prints the message after the tool's
// name and returns 1.
struct Failure
{
    juce::String message;
};

Options parseOptions (const juce::StringArray& args)
{
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the next argument by advancing i, so the loop does not see that argument again;
        // throws when the option is the last word, e.g. a trailing "--rate".
        const auto value = [&]
        {
            if (i + 1 >= args.size())
                throw Failure { arg + " needs a value" };

            return args[++i];
        };

        // Order matters: known options first, then any other "--" word is an error, then a word
        // containing "=" is a parameter assignment, and the first remaining word is the bundle. A
        // second bare word is an error. Non-numeric text reads as 0, which the checks below reject
        // for channels, rate, block and seconds.
        if (arg == "--channels")     options.channels = value().getIntValue();
        else if (arg == "--rate")    options.sampleRate = value().getDoubleValue();
        else if (arg == "--block")   options.blockSize = value().getIntValue();
        else if (arg == "--seconds") options.seconds = value().getDoubleValue();
        else if (arg == "--signal")  options.signal = value();
        else if (arg == "--level")   options.levelDb = value().getFloatValue();
        else if (arg == "--wav")     options.wav = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--float")   options.floatWav = true;
        else if (arg.startsWith ("--")) throw Failure { "unknown option " + arg };
        else if (arg.contains ("="))  options.assignments.add (arg);
        else if (options.bundle.isEmpty()) options.bundle = arg;
        else throw Failure { "unexpected argument " + arg };
    }

    if (options.bundle.isEmpty())                                  throw Failure { "no bundle given" };
    if (options.channels != 1 && options.channels != 2)            throw Failure { "--channels must be 1 or 2" };
    // Written as a negated in-range test so that a NaN value, which fails every comparison, is
    // rejected too.
    if (! (options.sampleRate >= 8000.0 && options.sampleRate <= 768000.0)) throw Failure { "--rate out of range" };
    if (options.blockSize < 1 || options.blockSize > 65536)        throw Failure { "--block out of range" };
    if (! (options.seconds > 0.0 && options.seconds <= 600.0))     throw Failure { "--seconds out of range" };
    if (! juce::StringArray { "sweep", "sine", "noise" }.contains (options.signal)) throw Failure { "unknown --signal " + options.signal };
    // The same negated form rejects a NaN level as well as anything above 0 dBFS.
    if (! (options.levelDb <= 0.0f))                               throw Failure { "--level must be at most 0 dBFS" };

    return options;
}

juce::AudioBuffer<float> makeSignal (const Options& options)
{
    // Rounded up, so any positive duration gives at least one sample; 0.5 s at 44100 Hz gives
    // 22050.
    const auto length = (int) std::ceil (options.seconds * options.sampleRate);
    const auto amplitude = juce::Decibels::decibelsToGain (options.levelDb);
    juce::AudioBuffer<float> signal (options.channels, length);
    // A fixed seed makes the noise identical on every run, so renders of the same settings can be
    // compared.
    juce::Random random (1);
    double phase = 0.0;

    // Logarithmic sweep, kept below Nyquist at low rates.
    const auto sweepEnd = std::min (20000.0, 0.45 * options.sampleRate);
    const auto frequencyAt = [&] (int i)
    {
        if (options.signal == "sine")
            return 1000.0;

        // Exponential from 20 Hz at the first sample to sweepEnd at the last; halfway through a 48
        // kHz sweep it is 20 × 1000^0.5 ≈ 632 Hz. The max with 1 avoids dividing by zero for a
        // one-sample signal.
        return 20.0 * std::pow (sweepEnd / 20.0, (double) i / (double) std::max (1, length - 1));
    };

    for (int i = 0; i < length; ++i)
    {
        float value;

        if (options.signal == "noise")
        {
            value = amplitude * (2.0f * random.nextFloat() - 1.0f);
        }
        else
        {
            value = amplitude * (float) std::sin (phase);
            // The phase advances by each sample's own frequency, so the sweep has no jumps; fmod
            // keeps it within one turn, so the double keeps its precision over long signals.
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * frequencyAt (i) / options.sampleRate,
                               juce::MathConstants<double>::twoPi);
        }

        // Every channel gets the same sample, so mono and stereo runs feed identical material.
        for (int channel = 0; channel < options.channels; ++channel)
            signal.setSample (channel, i, value);
    }

    return signal;
}

bundle_host::InstanceSetup setupOf (const Options& options)
{
    return { options.channels, options.sampleRate, options.blockSize };
}

// Created and laid out; the parameters are set before it is prepared.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const Options& options)
{
    // A relative bundle path is resolved against the working directory, as --wav is.
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (options.bundle);
    auto loaded = bundle_host::createUnprepared (bundle.getFullPathName(), setupOf (options));

    if (loaded.instance == nullptr)
        throw Failure { loaded.error };

    std::cout << "plug-in:  " << loaded.description.name << " " << loaded.description.version
              << " by " << loaded.description.manufacturerName << "\n";
    // Returned unprepared; run sets the parameters and only then calls bundle_host::prepare.
    return std::move (loaded.instance);
}

juce::String withoutSpaces (const juce::String& text)
{
    // Lower-cases as well, so "Beauty Type", "beautyType" and "beautytype" all compare equal.
    return text.removeCharacters (" ").toLowerCase();
}

juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& instance, const juce::String& key)
{
    // The first match wins: either an exact host id, for parameters that have one, or a name equal
    // to the key once spaces and case are ignored.
    for (auto* parameter : instance.getParameters())
    {
        // Parameters that are not HostedAudioProcessorParameter have no id to compare, so they can
        // match only by name.
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

        if ((hosted != nullptr && hosted->getParameterID() == key)
            || withoutSpaces (parameter->getName (1024)) == withoutSpaces (key))
            return *parameter;
    }

    throw Failure { "no parameter " + key };
}

void setParameters (juce::AudioPluginInstance& instance, const juce::StringArray& assignments)
{
    for (const auto& assignment : assignments)
    {
        const auto key = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
        auto& parameter = findParameter (instance, key);
        // The text is parsed in the parameter's own units into a normalised value; the isfinite
        // check below rejects text that yields NaN or infinity.
        const auto value = parameter.getValueForText (text);

        if (! std::isfinite (value))
            throw Failure { "no value for " + assignment };

        // The value is sent through setValueNotifyingHost inside a begin/end gesture pair.
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (value);
        parameter.endChangeGesture();

        // Echoes the parameter's own text for the stored value, which shows how the plug-in read
        // the assignment.
        std::cout << "set:      " << parameter.getName (1024) << " = " << parameter.getCurrentValueAsText()
                  << " (normalised " << parameter.getValue() << ")\n";
    }
}

struct Levels
{
    float peakDb, rmsDb;
};

// Peak is the largest absolute sample on any channel; RMS pools the samples of all channels into
// one mean.
Levels levelsOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = buffer.getSample (channel, i);
            peak = std::max (peak, std::abs (sample));
            sumOfSquares += (double) sample * (double) sample;
        }
    }

    // A full-scale sine gives an RMS of about 0.707, i.e. about -3.01 dB; silence gives -200 dB,
    // the floor passed below.
    const auto rms = std::sqrt (sumOfSquares / (double) (buffer.getNumChannels() * buffer.getNumSamples()));
    return { juce::Decibels::gainToDecibels (peak, -200.0f), juce::Decibels::gainToDecibels ((float) rms, -200.0f) };
}

void printLevels (const char* label, const juce::AudioBuffer<float>& buffer)
{
    const auto levels = levelsOf (buffer);
    std::cout << label << "peak " << juce::String (levels.peakDb, 2) << " dBFS, RMS " << juce::String (levels.rmsDb, 2) << " dBFS\n";
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

void process (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;

    // Runs the whole buffer in place, block by block; the last block is shorter when the length is
    // not a multiple of the block size, e.g. 48000 samples in blocks of 512 end with one of 384.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, audio.getNumSamples() - start);
        // This constructor refers to audio's own memory starting at start rather than copying it,
        // so processBlock writes the output straight into audio.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        instance.processBlock (block, midi);
        // Cleared after each block so that MIDI the plug-in writes is not fed back into the next
        // block.
        midi.clear();
    }
}

void writeWav (const juce::AudioBuffer<float>& audio, const Options& options)
{
    // juce::FileOutputStream writes after any existing content, so an older file at that path is
    // deleted first.
    options.wav.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (options.wav);

    if (! stream->openedOk())
        throw Failure { "cannot write " + options.wav.getFullPathName() };

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), options.sampleRate,
                                                                          (unsigned int) audio.getNumChannels(),
                                                                          options.floatWav ? 32 : 24, {}, 0));
    if (writer == nullptr)
        throw Failure { "cannot write WAV to " + options.wav.getFullPathName() };

    // Released only once the writer exists; if createWriterFor fails, the unique_ptr still deletes
    // the stream as the Failure propagates.
    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        throw Failure { "writing " + options.wav.getFullPathName() + " failed" };

    std::cout << "wrote:    " << options.wav.getFullPathName() << "\n";
}

int run (const juce::StringArray& args)
{
    // Parameters are set before prepare, so the plug-in is prepared with its final settings; the
    // signal is then processed in place, checked and measured.
    const auto options = parseOptions (args);
    auto instance = loadPlugin (options);
    setParameters (*instance, options.assignments);

    bundle_host::prepare (*instance, setupOf (options));

    auto audio = makeSignal (options);
    std::cout << "signal:   " << options.signal << ", " << options.channels << " channel(s), "
              << options.sampleRate << " Hz, blocks of " << options.blockSize << ", "
              << audio.getNumSamples() << " samples\n";
    printLevels ("input:    ", audio);

    process (*instance, audio, options.blockSize);
    instance->releaseResources();

    // Any NaN or infinite sample on any channel fails the run with exit code 1 before the output
    // levels are printed or a file is written.
    if (! allFinite (audio))
        throw Failure { "the output is not finite" };

    printLevels ("output:   ", audio);

    // A default-constructed File means --wav was not given.
    if (options.wav != juce::File())
        writeWav (audio, options);

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Keeps JUCE initialised, including its message manager, for the whole run while the plug-in
    // is hosted.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage;
        // Exit code 2 for no arguments at all, 0 when help was asked for.
        return args.isEmpty() ? 2 : 0;
    }

    try
    {
        return run (args);
    }
    catch (const Failure& failure)
    {
        std::cerr << "ferroglint-render: " << failure.message << "\n";
        return 1;
    }
}
