// Feeds mutated and cut states to the VST3 component of the Ferroglint bundle built in this build
// folder, the way a host loading a damaged project does, and checks after each one that every
// parameter the host sees is a finite normalised value in 0..1, that the instance still saves a
// state and still processes. Under AddressSanitizer any read outside a state stops the run.
//
// The inputs come from valid states (fresh, modified, bypassed, without the private block, with
// another root letter case, reordered, lacking an element, with characters beyond ASCII whole and
// broken in every part of the document) by a seeded mutation loop: cuts, flipped and inserted
// bytes, spliced states, broken length and size fields, broken characters in the text and at its
// end, length fields that end inside a character, odd value texts and private trees with
// impossible counts. A fixed seed gives the same inputs on every run.
//
//     FerroglintStateFuzzer [--inputs N] [--seed S]
//
// With FERROGLINT_FUZZ_TRACE set in the environment it prints every input before trying it.

#include "support/ComponentState.h"
#include "support/Processing.h"
#include "support/Signals.h"
#include "BundleHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    const char* const marker = "JUCEPrivateData";

    Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data, data + block.getSize() };
    }

    void processOneBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& block)
    {
        test_support::fillSine (block, 500.0, 48000.0, 0.5f);
        test_support::process (instance, block);
    }

    // Sets parameters by their normalised values (the last one is the wrapper's bypass) and lets
    // the plug-in take them up.
    Bytes stateWith (juce::AudioPluginInstance& instance, const std::vector<float>& normalised)
    {
        auto parameters = instance.getParameters();
        for (size_t i = 0; i < normalised.size() && i < (size_t) parameters.size(); ++i)
            parameters[(int) i]->setValueNotifyingHost (normalised[i]);

        juce::AudioBuffer<float> block (2, 256);
        processOneBlock (instance, block);
        return toBytes (componentstate::get (instance));
    }

    // The plug-in's part of a stream rebuilt around another XML text (envelope and private block kept).
    Bytes withDocument (const Bytes& stream, const std::string& document, size_t pluginSize)
    {
        Bytes result { 0x56, 0x43, 0x32, 0x21 };
        const auto length = (juce::uint32) document.size();
        for (int i = 0; i < 4; ++i)
            result.push_back ((juce::uint8) (length >> (8 * i)));
        result.insert (result.end(), document.begin(), document.end());
        result.push_back (0);
        result.insert (result.end(), stream.begin() + (std::ptrdiff_t) pluginSize, stream.end());
        return result;
    }

    std::string documentOf (const Bytes& stream)
    {
        juce::uint32 length = 0;
        std::memcpy (&length, stream.data() + 4, 4);
        return { reinterpret_cast<const char*> (stream.data()) + 8, length };
    }

    std::string replaced (std::string text, const std::string& from, const std::string& to)
    {
        for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
            text.replace (at, from.size(), to);
        return text;
    }

    // A private block whose tree holds the given bytes after its type, appended to `front`.
    Bytes withPrivateTree (Bytes front, const Bytes& treeBody)
    {
        juce::MemoryOutputStream block;
        block.writeInt64 (0);
        const auto treeStart = block.getDataSize();
        block.write (marker, 16);
        block.write (treeBody.data(), treeBody.size());
        block.writeInt64 ((juce::int64) (block.getDataSize() - treeStart));
        block.write (marker, 15);
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        front.insert (front.end(), data, data + block.getDataSize());
        return front;
    }

    Bytes compressedInt (juce::uint32 value)
    {
        Bytes result { 4 };
        for (int i = 0; i < 4; ++i)
            result.push_back ((juce::uint8) (value >> (8 * i)));
        return result;
    }

    Bytes concat (std::initializer_list<Bytes> parts)
    {
        Bytes result;
        for (const auto& part : parts)
            result.insert (result.end(), part.begin(), part.end());
        return result;
    }

    //==============================================================================
    class Mutator
    {
    public:
        Mutator (juce::int64 seed, std::vector<Bytes> seedsIn) : random (seed), seeds (std::move (seedsIn)) {}

        Bytes next()
        {
            auto input = seeds[(size_t) random.nextInt ((int) seeds.size())];
            const auto count = 1 + random.nextInt (3);
            for (int i = 0; i < count; ++i)
                mutate (input);
            return input;
        }

    private:
        juce::uint64 specialNumber (size_t size)
        {
            const juce::uint64 specials[] { 0, 1, 8, 9, 22, 23, 29, 30, 31, size - 31, size - 23, size - 22, size, size + 1,
                                            0x7fffffff, 0x80000000, 0xffffffff, 0x7fffffffffffffffull, ~0ull, ~0ull - 30 };
            if (random.nextInt (4) == 0)
                return (juce::uint64) random.nextInt64();
            return specials[random.nextInt ((int) std::size (specials))];
        }

        void writeNumber (Bytes& input, size_t at, juce::uint64 value, size_t width)
        {
            for (size_t i = 0; i < width && at + i < input.size(); ++i)
                input[at + i] = (juce::uint8) (value >> (8 * i));
        }

        size_t below (size_t limit) { return (size_t) random.nextInt ((int) limit); }

        // Where the plug-in's XML text lies: from byte 8 up to its first zero byte.
        static size_t endOfText (const Bytes& input)
        {
            return (size_t) (std::find (input.begin() + 8, input.end(), 0) - input.begin());
        }

        // A lead byte (now and then a stray continuation byte) and up to three continuation bytes,
        // as many as it announces or fewer or more.
        Bytes brokenCharacter()
        {
            Bytes character { (juce::uint8) (random.nextInt (4) == 0 ? 0x80 + random.nextInt (64) : 0xc0 + random.nextInt (64)) };
            for (int i = 0, n = random.nextInt (4); i < n; ++i)
                character.push_back ((juce::uint8) (0x80 + random.nextInt (64)));
            return character;
        }

        void mutate (Bytes& input)
        {
            const auto size = input.size();
            switch (random.nextInt (11))
            {
                case 0: // cut
                    input.resize (size == 0 ? 0 : (size_t) random.nextInt ((int) size));
                    break;
                case 1: // flip bytes
                    for (int i = 0, n = 1 + random.nextInt (8); i < n && size > 0; ++i)
                        input[(size_t) random.nextInt ((int) size)] ^= (juce::uint8) (1 << random.nextInt (8));
                    break;
                case 2: // random bytes somewhere
                    for (int i = 0, n = 1 + random.nextInt (16); i < n && size > 0; ++i)
                        input[(size_t) random.nextInt ((int) size)] = (juce::uint8) random.nextInt (256);
                    break;
                case 3: // insert or remove a run
                {
                    const auto at = (size_t) random.nextInt ((int) size + 1);
                    if (random.nextBool())
                    {
                        Bytes run ((size_t) random.nextInt (64));
                        for (auto& b : run)
                            b = (juce::uint8) random.nextInt (256);
                        input.insert (input.begin() + (std::ptrdiff_t) at, run.begin(), run.end());
                    }
                    else
                    {
                        input.erase (input.begin() + (std::ptrdiff_t) at,
                                     input.begin() + (std::ptrdiff_t) std::min (size, at + (size_t) random.nextInt (64)));
                    }
                    break;
                }
                case 4: // the plug-in's length field
                    writeNumber (input, 4, specialNumber (size), 4);
                    break;
                case 5: // the private block's size field
                    if (size >= 23)
                        writeNumber (input, size - 23, specialNumber (size), 8);
                    break;
                case 6: // splice with another state
                {
                    const auto& other = seeds[(size_t) random.nextInt ((int) seeds.size())];
                    const auto cut = (size_t) random.nextInt ((int) size + 1);
                    const auto from = (size_t) random.nextInt ((int) other.size() + 1);
                    input.resize (cut);
                    input.insert (input.end(), other.begin() + (std::ptrdiff_t) from, other.end());
                    break;
                }
                case 7: // end in the marker, whatever comes before
                    input.insert (input.end(), marker, marker + 15);
                    break;
                case 8: // a byte of the private tree's counts or markers
                    if (size >= 60)
                        input[size - 23 - 1 - (size_t) random.nextInt (29)] = (juce::uint8) specialNumber (size);
                    break;
                case 9: // a broken character in the text: anywhere, at its end, or where it now breaks off
                {
                    if (size <= 8)
                        break;
                    const auto end = endOfText (input);
                    const auto where = random.nextInt (3);
                    const auto at = where == 1 ? end : 8 + below (end - 8 + 1);
                    if (where == 2)
                        input.erase (input.begin() + (std::ptrdiff_t) at, input.begin() + (std::ptrdiff_t) end);
                    const auto character = brokenCharacter();
                    input.insert (input.begin() + (std::ptrdiff_t) at, character.begin(), character.end());
                    // The length field takes in the new text, or now and then everything to the end.
                    writeNumber (input, 4, random.nextInt (4) == 0 ? input.size() - 8 : endOfText (input) - 8, 4);
                    break;
                }
                default: // a length field that ends inside a multi-byte character
                {
                    if (size <= 8)
                        break;
                    const auto at = 8 + below (endOfText (input) - 8 + 1);
                    const auto lead = 0xc0 + random.nextInt (64);
                    const auto announced = lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
                    Bytes character { (juce::uint8) lead };
                    for (int i = 0; i < announced; ++i)
                        character.push_back ((juce::uint8) (0x80 + random.nextInt (64)));
                    input.insert (input.begin() + (std::ptrdiff_t) at, character.begin(), character.end());
                    writeNumber (input, 4, at - 8 + 1 + below ((size_t) announced), 4);
                    break;
                }
            }
        }

        juce::Random random;
        std::vector<Bytes> seeds;
    };

    //==============================================================================
    struct Checker
    {
        juce::AudioPluginInstance& instance;
        juce::AudioBuffer<float> block { 2, 256 };
        int inputs = 0, failures = 0;
        bool trace = std::getenv ("FERROGLINT_FUZZ_TRACE") != nullptr;

        void run (const Bytes& input)
        {
            ++inputs;

            if (trace) // shows the input that a sanitizer report is about
            {
                std::printf ("input %d:", inputs);
                for (auto b : input)
                    std::printf (" %02x", b);
                std::printf ("\n");
                std::fflush (stdout);
            }

            componentstate::set (instance, input.data(), input.size());

            std::string problem;
            for (auto* parameter : instance.getParameters())
            {
                const auto value = parameter->getValue();
                if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                    problem += " " + parameter->getName (64).toStdString() + "=" + std::to_string (value);
            }

            const auto saved = componentstate::get (instance);
            if (saved.getSize() < 9 || std::memcmp (saved.getData(), "VC2!", 4) != 0)
                problem += " no state saved";

            if (inputs % 16 == 0)
            {
                processOneBlock (instance, block);
                if (! test_support::allFinite (block))
                    problem = " output not finite";
            }

            if (! problem.empty())
            {
                ++failures;
                std::printf ("input %d:%s\n  bytes:", inputs, problem.c_str());
                for (auto b : input)
                    std::printf (" %02x", b);
                std::printf ("\n");
            }
        }
    };
}

int main (int argc, char** argv)
{
    int inputs = 6000;
    juce::int64 seed = 1;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--inputs") == 0) inputs = std::atoi (argv[i + 1]);
        else if (std::strcmp (argv[i], "--seed") == 0) seed = std::atoll (argv[i + 1]);
    }

    juce::ScopedJuceInitialiser_GUI juce;

    auto loaded = bundle_host::create (FERROGLINT_TEST_BUNDLE, { 2, 48000.0, 256 });
    if (loaded.instance == nullptr)
    {
        std::printf ("could not load %s: %s\n", FERROGLINT_TEST_BUNDLE, loaded.error.toRawUTF8());
        return 1;
    }

    auto& instance = loaded.instance;

    // Valid states to start from.
    const auto fresh = toBytes (componentstate::get (*instance));
    const auto pluginSize = fresh.size() - 60;
    const auto modified = stateWith (*instance, { 0.4f, 0.75f, 0.3f, 0.9f, 0.25f, 0.5f, 0.2f, 0.0f });
    const auto bypassed = stateWith (*instance, { 1.0f, 1.0f, 0.0f, 0.01f, 0.5f, 1.0f, 0.0f, 1.0f });
    const auto document = documentOf (modified);
    const auto modifiedPluginSize = modified.size() - 60;

    std::vector<Bytes> seeds { fresh, modified, bypassed,
                               Bytes (modified.begin(), modified.begin() + (std::ptrdiff_t) modifiedPluginSize) };
    seeds.push_back (withDocument (modified, replaced (document, "PARAMETERS", "parameters"), modifiedPluginSize));
    seeds.push_back (withDocument (modified, replaced (document, R"(<PARAM id="output" value="-28.8"/>)", ""), modifiedPluginSize));
    seeds.push_back (withDocument (modified, replaced (replaced (document, "value=\"", "value=\"nan"), "beauty\"", "beauty\" extra=\"&amp;&#10;\""), modifiedPluginSize));
    seeds.push_back (withDocument (fresh, replaced (document, "<PARAM id=\"beast\"", "<OTHER id=\"beast\""), pluginSize));
    {
        // Characters beyond ASCII, whole and broken, in a comment, attribute values, entities,
        // element text, CDATA and a closing tag, spaced so that the reader gets through all of them;
        // the same behind a processing instruction and behind a document type declaration (which
        // the restore ignores with them), a declaration in plain text, and names.
        const std::string foreign = "<!-- r\xe9glage \xe2\x82\xac -->  "
                                    "<NOTE text=\"r\xe9glage gr\xc3\xbcn \x81 \xf0\x9f\x8e\xb8 &amp;&#x41;&#233;&r\xe9;  \">"
                                    "caf\xe9 au lait \xe2\x82\xac &#xe9;&lt;&r\xe9;  <![CDATA[caf\xe9  ]]></NOTE \xe9>  ";
        const std::string beauty = "<PARAM id=\"beauty\"";
        seeds.push_back (withDocument (modified, replaced (document, beauty, foreign + beauty), modifiedPluginSize));
        seeds.push_back (withDocument (modified, replaced (replaced (document, "<PARAMETERS>", "<!DOCTYPE PARAMETERS [<!ENTITY e \"x\">]><PARAMETERS>"), beauty, foreign + beauty), modifiedPluginSize));
        seeds.push_back (withDocument (modified, replaced (replaced (document, "<PARAMETERS>", "<?note r\xe9glage?>  <PARAMETERS>"), beauty, foreign + beauty), modifiedPluginSize));
        seeds.push_back (withDocument (modified, replaced (document, "<PARAMETERS>", "<!DOCTYPE PARAMETERS [<!ENTITY e \"x\">]><PARAMETERS>"), modifiedPluginSize));
        seeds.push_back (withDocument (modified, replaced (document, beauty, "<N\xc3\xa9 t\xc3\xa9=\"1\" \xe9=\"2\"/>" + beauty), modifiedPluginSize));
    }
    {
        // Elements in reverse order.
        auto reversed = document.substr (0, document.find ("<PARAM"));
        std::vector<std::string> elements;
        for (auto at = document.find ("<PARAM "); at != std::string::npos; at = document.find ("<PARAM ", at + 1))
            elements.push_back (document.substr (at, document.find ("/>", at) + 2 - at));
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            reversed += *it;
        seeds.push_back (withDocument (modified, reversed + "</PARAMETERS>", modifiedPluginSize));
    }
    // Private trees with counts that no stored tree holds.
    const Bytes front (modified.begin(), modified.begin() + (std::ptrdiff_t) modifiedPluginSize);
    const Bytes bypassName { 'B', 'y', 'p', 'a', 's', 's', 0 };
    seeds.push_back (withPrivateTree (front, concat ({ { 1, 1 }, bypassName, { 1, 6, 7 }, compressedInt (0x7fffffff), { 0 } })));
    seeds.push_back (withPrivateTree (front, concat ({ { 1, 1 }, bypassName, compressedInt (0x7ffffff0), { 8, 0 } })));
    seeds.push_back (withPrivateTree (front, concat ({ compressedInt (0x7fffffff), { 0 } })));
    seeds.push_back (withPrivateTree (front, concat ({ { 0 }, compressedInt (0x7fffffff) })));
    {
        Bytes nested { 0, 1, 1 };
        for (int depth = 0; depth < 5000; ++depth)
            nested.insert (nested.end(), { 'a', 0, 0, 1, 1 });
        seeds.push_back (withPrivateTree (front, nested));
    }

    Checker checker { *instance };

    // Every cut of the plain states, then the seeded mutations.
    for (const auto& s : { fresh, modified })
        for (size_t length = 0; length <= s.size(); ++length)
            checker.run (Bytes (s.begin(), s.begin() + (std::ptrdiff_t) length));
    for (const auto& s : seeds)
        checker.run (s);

    Mutator mutator (seed, seeds);
    while (checker.inputs < inputs)
        checker.run (mutator.next());

    std::printf ("state fuzzer: %d inputs from %d seeds (seed %lld)\n", checker.inputs, (int) seeds.size(), (long long) seed);
    std::printf ("%d passed, %d failed\n", checker.inputs - checker.failures, checker.failures);
    return checker.failures == 0 ? 0 : 1;
}
