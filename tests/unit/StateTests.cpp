#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "CommaLocale.h"
#include "support/ParameterLists.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

// Saving and restoring the processor's state: the stored bytes, which documents a restore accepts,
// and what it does to the parameters, the parameter tree and the engine.

namespace
{
    constexpr auto ids = test_support::parameterIds;
    constexpr auto defaults = test_support::parameterDefaults;
    constexpr std::array<float, 7> busy { 50.0f, 3.0f, 2000.0f, 25.0f, 2.0f, 1500.0f, -12.0f };

    const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?> )";

    const std::string freshDocument = declaration
        + R"(<PARAMETERS><PARAM id="beast" value="0.0"/><PARAM id="beastFilter" value="8000.0"/>)"
          R"(<PARAM id="beastType" value="0.0"/><PARAM id="beauty" value="0.0"/>)"
          R"(<PARAM id="beautyFilter" value="10000.0"/><PARAM id="beautyType" value="0.0"/>)"
          R"(<PARAM id="output" value="0.0"/></PARAMETERS>)";

    // A document with every parameter given a value text, in the order a save writes them.
    std::string documentWith (const std::array<std::string, 7>& values, const std::string& root = "PARAMETERS")
    {
        const int savedOrder[] { 3, 5, 4, 0, 2, 1, 6 };
        std::string text = declaration + "<" + root + ">";
        for (auto i : savedOrder)
            text += std::string (R"(<PARAM id=")") + ids[(size_t) i] + R"(" value=")" + values[(size_t) i] + R"("/>)";
        return text + "</" + root + ">";
    }

    void appendLittleEndian (juce::MemoryBlock& block, juce::uint32 value)
    {
        const juce::uint8 bytes[] { (juce::uint8) value, (juce::uint8) (value >> 8), (juce::uint8) (value >> 16), (juce::uint8) (value >> 24) };
        block.append (bytes, sizeof (bytes));
    }

    // The envelope around a text: magic, length field (the text's length unless given), text, zero.
    juce::MemoryBlock envelope (const std::string& text, juce::int64 lengthField = -1, juce::uint32 magic = 0x21324356)
    {
        juce::MemoryBlock block;
        appendLittleEndian (block, magic);
        appendLittleEndian (block, (juce::uint32) (lengthField < 0 ? (juce::int64) text.size() : lengthField));
        block.append (text.data(), text.size());
        const char zero = 0;
        block.append (&zero, 1);
        return block;
    }

    juce::MemoryBlock save (KorvaneAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (KorvaneAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // The XML text of a saved state (checking the envelope on the way).
    std::string savedDocument (KorvaneAudioProcessor& processor)
    {
        const auto block = save (processor);
        if (block.getSize() < 9)
            return "<no state>";
        const auto* bytes = static_cast<const char*> (block.getData());
        juce::uint32 length = 0;
        std::memcpy (&length, bytes + 4, 4);
        EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
        EXPECT_EQ ((size_t) length, block.getSize() - 9);
        EXPECT_EQ (bytes[block.getSize() - 1], 0);
        return std::string (bytes + 8, block.getSize() - 9);
    }

    float value (KorvaneAudioProcessor& processor, const char* id)
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }

    std::array<float, 7> values (KorvaneAudioProcessor& processor)
    {
        std::array<float, 7> result {};
        for (size_t i = 0; i < ids.size(); ++i)
            result[i] = value (processor, ids[i]);
        return result;
    }

    void set (KorvaneAudioProcessor& processor, const char* id, float v)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }

    void setAll (KorvaneAudioProcessor& processor, const std::array<float, 7>& v)
    {
        for (size_t i = 0; i < ids.size(); ++i)
            set (processor, ids[i], v[i]);
    }

    // Counts what the host would hear about: every parameter set through the framework notifies it.
    struct HostNotifications final : juce::AudioProcessorListener
    {
        explicit HostNotifications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostNotifications() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
        int count = 0;
    };

    // A value inside each range that no case below expects.
    float midValue (const std::string& id)
    {
        if (id == "beautyType" || id == "beastType") return 1.0f;
        if (id == "beautyFilter" || id == "beastFilter") return 5000.0f;
        if (id == "output") return -20.0f;
        return 33.0f;
    }

    std::string replaceFirst (std::string text, const std::string& from, const std::string& to)
    {
        text.replace (text.find (from), from.size(), to);
        return text;
    }

    bool contains (const std::string& text, const std::string& part) { return text.find (part) != std::string::npos; }

    std::string repeated (const std::string& text, int count)
    {
        std::string result;
        for (int i = 0; i < count; ++i)
            result += text;
        return result;
    }
}

TEST (StateSave, freshInstanceSavesItsDefaultState)
{
    KorvaneAudioProcessor processor;
    const auto block = save (processor);

    ASSERT_EQ (block.getSize(), 321u);
    const juce::uint8 header[] { 0x56, 0x43, 0x32, 0x21, 0x38, 0x01, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (block.getData(), header, sizeof (header)), 0);
    EXPECT_EQ (std::string (static_cast<const char*> (block.getData()) + 8, 312), freshDocument);
    EXPECT_EQ (static_cast<const char*> (block.getData())[320], 0);
}

TEST (StateSave, writesOverWhateverTheDestinationHeld)
{
    KorvaneAudioProcessor processor;
    juce::MemoryBlock block (5000, true);
    processor.getStateInformation (block);
    EXPECT_EQ (block, save (processor));
}

TEST (StateSave, numbersAreWrittenAsTheFrameworkFormatsDoubles)
{
    struct Case { const char* id; float value; const char* text; };
    const Case cases[] {
        { "beauty", 0.5f, "0.5" },
        { "beauty", 37.5f, "37.5" },
        { "beauty", 0.01f, "0.009999999776482582" },
        { "beauty", 12.34f, "12.34000015258789" },
        { "beautyType", 4.0f, "4.0" },
        { "beastFilter", 1000.0f, "1000.0" },
        { "output", -36.0f, "-36.0" },
    };

    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor;
        set (processor, c.id, c.value);
        const auto expected = std::string (R"(<PARAM id=")") + c.id + R"(" value=")" + c.text + R"("/>)";
        EXPECT_TRUE (contains (savedDocument (processor), expected)) << c.id << " = " << c.value << ": " << savedDocument (processor);
    }
}

// A host may switch the process's global C++ locale to one with a decimal comma; the stored
// numbers must not follow it, or "10000.0" would come back as 10.
TEST (StateSave, numbersIgnoreTheGlobalLocale)
{
    KorvaneAudioProcessor processor;
    set (processor, "output", -12.5f);
    const auto classic = save (processor);

    CommaLocale locale;

    EXPECT_EQ (save (processor), classic);
    EXPECT_TRUE (contains (savedDocument (processor), R"(<PARAM id="beautyFilter" value="10000.0"/>)"));
}

TEST (StateRoundTrip, saveRestoreSaveGivesTheSameBytesAndSetsNoParameter)
{
    for (const bool modified : { false, true })
    {
        KorvaneAudioProcessor processor;
        if (modified)
            setAll (processor, busy);

        const auto first = save (processor);
        HostNotifications notifications (processor);
        restore (processor, first);

        EXPECT_EQ (notifications.count, 0) << "modified: " << modified;
        EXPECT_EQ (save (processor), first) << "modified: " << modified;
        EXPECT_EQ (values (processor), modified ? busy : defaults);
    }
}

TEST (StateRoundTrip, anotherInstanceTakesAllValues)
{
    KorvaneAudioProcessor source;
    setAll (source, busy);
    const auto saved = save (source);

    KorvaneAudioProcessor target;
    restore (target, saved);
    EXPECT_EQ (values (target), busy);
    EXPECT_EQ (save (target), saved);
}

TEST (StateRestore, numberTextsThatReadAsTheValueAreKept)
{
    for (const std::string text : { "8000", "8000.00", "8000.0", " 8000" })
    {
        KorvaneAudioProcessor processor;
        set (processor, "beastFilter", 1000.0f);
        restore (processor, envelope (documentWith ({ "0.0", "0.0", "10000.0", "0.0", "0.0", text, "0.0" })));

        EXPECT_EQ (value (processor, "beastFilter"), 8000.0f) << text;
        EXPECT_TRUE (contains (savedDocument (processor), R"(<PARAM id="beastFilter" value=")" + text + R"("/>)")) << text;
    }
}

TEST (StateRestore, rootTagInAnotherLetterCaseIsAcceptedAndKept)
{
    KorvaneAudioProcessor processor;
    restore (processor, envelope (documentWith ({ "40.0", "1.0", "10000.0", "0.0", "0.0", "8000.0", "0.0" }, "parameters")));

    EXPECT_EQ (value (processor, "beauty"), 40.0f);
    const auto document = savedDocument (processor);
    EXPECT_EQ (document.rfind (declaration + "<parameters>", 0), 0u) << document;
    EXPECT_TRUE (contains (document, "</parameters>")) << document;

    // Later restores still compare without letter case, against the tag now in use.
    restore (processor, envelope (documentWith ({ "60.0", "1.0", "10000.0", "0.0", "0.0", "8000.0", "0.0" }, "Parameters")));
    EXPECT_EQ (value (processor, "beauty"), 60.0f);
    EXPECT_TRUE (contains (savedDocument (processor), "<Parameters>"));
}

TEST (StateRestore, dataThatIsNotAcceptedChangesNothing)
{
    const auto goodText = documentWith ({ "40.0", "1.0", "900.0", "30.0", "2.0", "700.0", "-6.0" });
    auto withFirstBytes = [] (const juce::MemoryBlock& block, size_t count) { return juce::MemoryBlock (block.getData(), count); };

    struct Case { const char* what; juce::MemoryBlock data; };
    const Case cases[] {
        { "root PARAM", envelope (declaration + R"(<PARAM id="beauty" value="40.0"/>)") },
        { "root JUCEPrivateData", envelope (documentWith ({ "40.0", "1.0", "900.0", "30.0", "2.0", "700.0", "-6.0" }, "JUCEPrivateData")) },
        { "root of another name", envelope (documentWith ({ "40.0", "1.0", "900.0", "30.0", "2.0", "700.0", "-6.0" }, "PARAMETERS2")) },
        { "empty text", envelope ("", 0) },
        { "empty text with a length", envelope ("", 1) },
        { "text that is not XML", envelope ("beauty=40") },
        { "document cut short", envelope (goodText.substr (0, goodText.size() / 2)) },
        { "eight bytes", withFirstBytes (envelope (goodText), 8) },
        { "no bytes", {} },
        { "another magic", envelope (goodText, -1, 0x21324357) },
        { "magic in the other byte order", envelope (goodText, -1, 0x56433221) },
        { "length field 0", envelope (goodText, 0) },
        { "length field with its top bit set", envelope (goodText, 0x80000000 | (juce::uint32) goodText.size()) },
        { "length field -1", envelope (goodText, 0xffffffff) },
        { "length field ending before the end tag", envelope (goodText, (juce::int64) goodText.size() - 13) },
        { "length field ending inside the end tag", envelope (goodText, (juce::int64) goodText.size() - 5) },
        { "root's start tag cut after its name", envelope (declaration + "<PARAMETERS") },
        { "root's start tag cut after an attribute", envelope (declaration + "<PARAMETERS note=\"x\"") },
        { "attribute value without quotes", envelope (replaceFirst (goodText, "<PARAMETERS>", "<PARAMETERS note=x>")) },
        { "elements nested 100000 deep", envelope (replaceFirst (goodText, "</PARAMETERS>", repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</PARAMETERS>")) },
        // The reader would go back to the processing instruction for ever; it stops with an error.
        { "processing instruction before text", envelope (replaceFirst (goodText, "<PARAMETERS>", "<PARAMETERS><?note?>x")) },
        // A document type declaration where the text has bytes from 0x80 up or an "&": the reader
        // copies it into strings of its own, which no zero bytes follow.
        { "declared document type with a broken character", envelope (replaceFirst (goodText, "<PARAMETERS>", "<!DOCTYPE\xc9><PARAMETERS>")) },
        { "declared document type spelt with two-byte characters", envelope (replaceFirst (goodText, "<PARAMETERS>", "<!\xc1\x84\xc1\x8f" "CTYPE\xc9><PARAMETERS>")) },
        { "declared entity ending in a character reference",
          envelope (replaceFirst (replaceFirst (goodText, "<PARAMETERS>", R"(<!DOCTYPE d [<!ENTITY e "<a>&#x">]><PARAMETERS>)"), "</PARAMETERS>", "&e;</PARAMETERS>")) },
    };

    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor;
        setAll (processor, busy);
        const auto before = save (processor);
        HostNotifications notifications (processor);

        processor.setStateInformation (c.data.getSize() > 0 ? c.data.getData() : nullptr, (int) c.data.getSize());

        EXPECT_EQ (values (processor), busy) << c.what;
        EXPECT_EQ (notifications.count, 0) << c.what;
        EXPECT_EQ (save (processor), before) << c.what;
    }
}

TEST (StateRestore, lengthFieldDecidesHowMuchTextIsRead)
{
    const auto text = documentWith ({ "40.0", "1.0", "900.0", "30.0", "2.0", "700.0", "-6.0" });
    const auto size = (juce::int64) text.size();

    struct Case { const char* what; juce::MemoryBlock data; };
    Case cases[] {
        { "length larger than the data", envelope (text, size + 100) },
        { "largest positive length", envelope (text, 0x7fffffff) },
        { "length ending at the end tag, more text behind it", envelope (text + "<PARAM id=\"beauty\"", size) },
        { "no zero byte after the text", {} },
    };
    cases[3].data = envelope (text, size + 10);
    cases[3].data.setSize (cases[3].data.getSize() - 1);

    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor;
        restore (processor, c.data);
        EXPECT_EQ (values (processor), (std::array<float, 7> { 40.0f, 1.0f, 900.0f, 30.0f, 2.0f, 700.0f, -6.0f })) << c.what;
    }
}

// A length field shorter than the text cuts the document: wherever the cut falls before the end of
// the root's end tag, the document does not parse and nothing changes.
TEST (StateRestore, everyCutOfTheDocumentIsIgnored)
{
    KorvaneAudioProcessor source;
    setAll (source, { 40.0f, 1.0f, 900.0f, 30.0f, 2.0f, 700.0f, -6.0f });
    const auto text = savedDocument (source);

    KorvaneAudioProcessor processor;
    setAll (processor, busy);
    const auto before = save (processor);

    for (size_t length = 1; length < text.size(); ++length)
    {
        restore (processor, envelope (text, (juce::int64) length));
        ASSERT_EQ (save (processor), before) << "cut after " << text.substr (0, length);
    }

    restore (processor, envelope (text));
    EXPECT_EQ (values (processor), (std::array<float, 7> { 40.0f, 1.0f, 900.0f, 30.0f, 2.0f, 700.0f, -6.0f }));
}

// Foreign content nested a few levels deep is carried along like any other.
TEST (StateRestore, nestedForeignElementsAreKept)
{
    const auto nested = repeated ("<a>", 100) + repeated ("</a>", 100);
    const auto document = replaceFirst (documentWith ({ "40.0", "1.0", "900.0", "30.0", "2.0", "700.0", "-6.0" }),
                                        "</PARAMETERS>", nested + "</PARAMETERS>");
    KorvaneAudioProcessor processor;
    restore (processor, envelope (document));

    EXPECT_EQ (value (processor, "beauty"), 40.0f);
    EXPECT_TRUE (contains (savedDocument (processor), repeated ("<a>", 99) + "<a/>" + repeated ("</a>", 99)));
}

TEST (StateRestore, missingParameterTakesItsDefaultAndIsAppended)
{
    const std::string withoutOutput = declaration
        + R"(<PARAMETERS><PARAM id="beast" value="10.0"/><PARAM id="beastFilter" value="8000.0"/>)"
          R"(<PARAM id="beastType" value="0.0"/><PARAM id="beauty" value="20.0"/>)"
          R"(<PARAM id="beautyFilter" value="10000.0"/><PARAM id="beautyType" value="0.0"/></PARAMETERS>)";

    // The appended element gets a value only once the framework writes one: when the restore
    // changed the parameter, or when it changes later.
    struct Case { float outputBefore; const char* appended; };
    const Case cases[] { { -12.0f, R"(<PARAM id="output" value="0.0"/>)" }, { 0.0f, R"(<PARAM id="output"/>)" } };

    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor;
        set (processor, "output", c.outputBefore);
        save (processor); // brings the tree up to date, as the framework's timer does soon after any change
        restore (processor, envelope (withoutOutput));

        EXPECT_EQ (value (processor, "output"), 0.0f);
        EXPECT_EQ (value (processor, "beauty"), 20.0f);
        const auto document = savedDocument (processor);
        EXPECT_TRUE (contains (document, std::string (R"(<PARAM id="beautyType" value="0.0"/>)") + c.appended + "</PARAMETERS>")) << document;

        set (processor, "output", -3.0f);
        EXPECT_TRUE (contains (savedDocument (processor), R"(<PARAM id="output" value="-3.0"/></PARAMETERS>)"));
    }
}

TEST (StateRestore, elementOrderDoesNotMatterAndIsKept)
{
    const std::string reversed = declaration
        + R"(<PARAMETERS><PARAM id="output" value="-6.0"/><PARAM id="beautyType" value="1.0"/>)"
          R"(<PARAM id="beautyFilter" value="900.0"/><PARAM id="beauty" value="40.0"/>)"
          R"(<PARAM id="beastType" value="2.0"/><PARAM id="beastFilter" value="700.0"/>)"
          R"(<PARAM id="beast" value="30.0"/></PARAMETERS>)";

    KorvaneAudioProcessor processor;
    restore (processor, envelope (reversed));
    EXPECT_EQ (values (processor), (std::array<float, 7> { 40.0f, 1.0f, 900.0f, 30.0f, 2.0f, 700.0f, -6.0f }));
    EXPECT_EQ (savedDocument (processor), reversed);

    set (processor, "beauty", 45.0f);
    auto expected = reversed;
    expected.replace (expected.find (R"(value="40.0")"), 12, R"(value="45.0")");
    EXPECT_EQ (savedDocument (processor), expected);
}

TEST (StateRestore, elementsAreMatchedByIdAndOthersAreCarriedAlong)
{
    const std::string document = declaration
        + R"(<PARAMETERS><KNOB id="beauty" value="40.0"/><PARAM id="mystery" value="3" colour="red"/>)"
          R"(<?note?><NOTE text="kept"/><PARAM id="beast" value="20.0" extra="yes"/><PARAM id="BEAST" value="90.0"/></PARAMETERS>)";

    KorvaneAudioProcessor processor;
    restore (processor, envelope (document));

    EXPECT_EQ (value (processor, "beauty"), 40.0f);
    EXPECT_EQ (value (processor, "beast"), 20.0f); // ids compare with letter case
    const auto saved = savedDocument (processor);
    for (const auto* part : { R"(<KNOB id="beauty" value="40.0"/>)", R"(<PARAM id="mystery" value="3" colour="red"/>)",
                              R"(<NOTE text="kept"/>)", R"(<PARAM id="beast" value="20.0" extra="yes"/>)",
                              R"(<PARAM id="BEAST" value="90.0"/>)" })
        EXPECT_TRUE (contains (saved, part)) << part << " in " << saved;
}

TEST (StateRestore, wellFormedUtf8IsReadAndWrittenBackAsReferences)
{
    const std::string document = declaration
        + "<PARAMETERS><PARAM id=\"beauty\" value=\"40.0\" note=\"gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x8e\xb8\"/></PARAMETERS>";

    KorvaneAudioProcessor processor;
    restore (processor, envelope (document));
    EXPECT_EQ (value (processor, "beauty"), 40.0f);
    EXPECT_TRUE (contains (savedDocument (processor), R"(note="gr&#252;n &#8364; &#127928;")")) << savedDocument (processor);
}

// The framework's reader takes a byte from 0xC0 up together with as many bytes after it as it
// announces, whatever they are, and a lone byte from 0x80 to 0xBF as the character of its low
// seven bits; the writer reads such bytes back one character at a time and writes each as a
// character reference. The restore keeps exactly what the reader made of the text.
TEST (StateRestore, brokenCharactersAreReadAsTheFrameworkReadsThem)
{
    const std::string beauty = R"(<PARAM id="beauty" value="40.0"/>)";

    // saved: a part of the next save, or nullptr where the framework does not parse the text.
    struct Case { const char* what; std::string inside; float beautyAfter; const char* saved; };
    const Case cases[] {
        { "Latin-1 byte in a foreign attribute", "<NOTE text=\"r\xe9glage\"/>" + beauty, 40.0f, R"(<NOTE text="r&#9;glage"/>)" },
        { "Latin-1 byte in element text", "<NOTE>caf\xe9 au lait</NOTE>" + beauty, 40.0f, R"(<PARAMETERS><NOTE/><PARAM id="beauty" value="40.0"/>)" },
        { "Latin-1 byte in a comment", "<!-- r\xe9glage -->  " + beauty, 40.0f, R"(<PARAMETERS><PARAM id="beauty" value="40.0"/>)" },
        // The comment's end is found two bytes before the reader gets there: it lands inside the
        // next element and takes the rest of it for text.
        { "Latin-1 byte in a comment right before an element", "<!-- r\xe9glage -->" + beauty, 0.0f, R"(<PARAMETERS><PARAM id="beast" value="0.0"/>)" },
        { "bad sequence in the middle of an attribute", "<NOTE text=\"1\xe2\x82 2\"/>" + beauty, 40.0f, R"(<NOTE text="1&#130; 2"/>)" },
        { "stray continuation byte in a value", R"(<PARAM id="beauty" value="40)" "\x81" R"("/>)", 40.0f, R"(<PARAM id="beauty" value="40&#1;"/>)" },
        // 0x80 reads as the character 0, which the reader takes for the end of the text.
        { "stray continuation byte 0x80", R"(<PARAM id="beauty" value="40)" "\x80" R"("/>)", 0.0f, nullptr },
        // The three-byte lead takes the quote as its last byte, and the attribute runs on.
        { "character cut short by a quote", "<NOTE text=\"40\xe2\x82\"/>" + beauty, 0.0f, nullptr },
        // Stepping back over a stray continuation byte after an entity lands on the entity's ";",
        // which the reader then reads again.
        { "stray continuation byte after an entity", "<NOTE text=\"&amp;\xb0x\"/>" + beauty, 40.0f, R"(<NOTE text="&amp;;0x"/>)" },
        // 0xA6 reads as "&" and 0xBB as ";": stepping back from them sends the reader round the
        // same bytes for ever, which the reader's loop check stops.
        { "stray continuation bytes read round and round", "<NOTE text=\"T\xa6\xbb\x8d\"/>" + beauty, 0.0f, nullptr },
    };

    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor;
        setAll (processor, busy);
        const auto before = save (processor);

        restore (processor, envelope (declaration + "<PARAMETERS>" + c.inside + "</PARAMETERS>"));

        if (c.saved == nullptr)
        {
            EXPECT_EQ (values (processor), busy) << c.what;
            EXPECT_EQ (save (processor), before) << c.what;
            continue;
        }

        EXPECT_EQ (value (processor, "beauty"), c.beautyAfter) << c.what;
        EXPECT_EQ (value (processor, "beast"), 0.0f) << c.what; // the document's tree replaced the old one
        const auto document = savedDocument (processor);
        EXPECT_TRUE (contains (document, c.saved)) << c.what << ": " << document;
    }
}

// A character cut off by the end of the text: where the reader steps over the bytes the lead byte
// announces, it finds zero bytes, so it stops as at the end of the text and reads nothing past it
// (the AddressSanitizer build catches any read past the data). Every lead byte, with each count of
// the bytes it announces short of all, at each place a document can break off, given as the
// text's last bytes, cut there by the length field, and right before a zero byte with more text
// after it. A document that breaks off before the end of its root's end tag is not accepted; after
// it, it is.
TEST (StateRestore, characterCutByTheEndOfTheTextReadsNothingPastIt)
{
    const auto goodText = documentWith ({ "40.0", "1.0", "900.0", "30.0", "2.0", "700.0", "-6.0" });
    const std::array<float, 7> restored { 40.0f, 1.0f, 900.0f, 30.0f, 2.0f, 700.0f, -6.0f };
    const auto body = goodText.substr (0, goodText.size() - std::strlen ("</PARAMETERS>"));

    struct Place { const char* what; std::string before; bool restores; };
    const Place places[] {
        { "after the root's end tag", goodText, true },
        { "inside the root's end tag", body + "</PARAMETERS", false },
        { "in a tag name", body + "<NOTE", false },
        { "in white space", body + "<NOTE ", false },
        { "in an attribute name", body + "<NOTE te", false },
        { "in an attribute value", body + "<NOTE text=\"x", false },
        { "in element text", body + "x", false },
        { "in a comment", body + "<!-- x", false },
    };

    KorvaneAudioProcessor processor;
    for (int lead = 0xc0; lead <= 0xff; ++lead)
    {
        const int announced = lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
        // Continuation bytes that vary with the lead, so that the cut characters read as white
        // space, letters and controls alike.
        const std::string character = std::string (1, (char) lead) + std::string ((size_t) announced, (char) (0x80 | (lead & 0x3f)));

        for (int present = 0; present < announced; ++present)
        {
            const auto cut = character.substr (0, (size_t) present + 1);

            for (const auto& place : places)
            {
                struct Form { const char* what; juce::MemoryBlock data; };
                const Form forms[] {
                    { "at the end of the text", envelope (place.before + cut) },
                    { "cut by the length field", envelope (place.before + character + "\"/></PARAMETERS>", (juce::int64) (place.before.size() + cut.size())) },
                    { "before a zero byte", envelope (place.before + cut + std::string (1, '\0') + "\"/></PARAMETERS>") },
                };

                for (const auto& form : forms)
                {
                    setAll (processor, busy);
                    restore (processor, form.data);
                    EXPECT_EQ (values (processor), place.restores ? restored : busy)
                        << place.what << ", " << form.what << ": lead 0x" << std::hex << lead << std::dec << " and " << present << " of " << announced;
                }
            }
        }
    }
}

// Broken characters counted one way and stepped over another make the reader jump further than
// the end of a comment, processing instruction, closing tag or entity; near the end of the text
// that is past it. After a hexadecimal character reference that the text ends in it steps once
// more. It stops at the end of the text instead.
TEST (StateRestore, jumpsPastTheEndOfTheTextStopThere)
{
    const auto goodText = documentWith ({ "40.0", "1.0", "900.0", "30.0", "2.0", "700.0", "-6.0" });
    const auto body = goodText.substr (0, goodText.size() - std::strlen ("</PARAMETERS>"));
    const std::string broken (200, '\xf0');

    struct Case { const char* what; std::string text; bool restores; };
    const Case cases[] {
        { "comment", body + "<!--" + broken + "--></PARAMETERS>", false },
        { "processing instruction before the root", declaration + "<?note " + broken + "?>" + goodText.substr (declaration.size()), false },
        { "closing tag", body + "</PARAMETERS" + broken + ">", true },
        { "entity", body + "&" + broken + ";</PARAMETERS>", false },
        { "character reference ending element text", body + "&#x4", false },
        { "character reference ending an attribute", body + "<NOTE text=\"&#x", false },
    };

    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor;
        setAll (processor, busy);
        restore (processor, envelope (c.text));
        EXPECT_EQ (values (processor), c.restores ? (std::array<float, 7> { 40.0f, 1.0f, 900.0f, 30.0f, 2.0f, 700.0f, -6.0f }) : busy) << c.what;
    }
}

TEST (StateRestore, documentTypeDeclarationInPlainTextIsRead)
{
    KorvaneAudioProcessor processor;
    restore (processor, envelope (declaration + R"(<!DOCTYPE PARAMETERS [<!ENTITY e "x">]><PARAMETERS><PARAM id="beauty" value="40.0"/></PARAMETERS>)"));
    EXPECT_EQ (value (processor, "beauty"), 40.0f);
}

TEST (StateRestore, laterElementWithTheSameIdWins)
{
    const std::string document = declaration
        + R"(<PARAMETERS><PARAM id="beauty" value="40.0"/><PARAM id="beauty" value="70.0"/></PARAMETERS>)";

    KorvaneAudioProcessor processor;
    restore (processor, envelope (document));
    EXPECT_EQ (value (processor, "beauty"), 70.0f);
}

TEST (StateRestore, valuesAreReadAsNumbersThenSnappedAndClamped)
{
    struct Case { const char* id; const char* text; float expected; };
    const Case cases[] {
        { "beautyFilter", "50", 200.0f },
        { "beautyFilter", "12000", 10000.0f },
        { "beautyFilter", "812.5", 813.0f },
        { "beautyType", "2.6", 3.0f },
        { "beautyType", "2.4", 2.0f },
        { "beautyType", "-1", 0.0f },
        { "beauty", "150", 100.0f },
        { "beauty", "12.5 %", 12.5f },
        { "beauty", "  7", 7.0f },
        { "output", "-99", -36.0f },
        { "output", "5", 0.0f },
        // No number at all counts as 0, then the range applies.
        { "beauty", "abc", 0.0f },
        { "beautyFilter", "", 200.0f },
        { "beastFilter", "off", 500.0f },
        { "output", "inf", 0.0f },
        { "output", "-inf", -36.0f },
        // Exponents too long for any integer: infinity or zero, never an overflow.
        { "beautyFilter", "1e99999999999999999999", 10000.0f },
        { "beast", "5e-99999999999999999999", 0.0f },
        // The framework's number reader takes these for not-a-number: no parameter may hold one.
        { "beauty", "nan", 0.0f },
        { "beautyType", "NaN", 0.0f },
        { "beautyFilter", "NAN", 200.0f },
        { "beast", "-nan", 0.0f },
        { "beastFilter", " nan", 500.0f },
        { "output", "nAn", 0.0f },
    };

    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor;
        set (processor, c.id, midValue (c.id)); // so that every case moves the parameter
        const auto document = declaration + R"(<PARAMETERS><PARAM id=")" + c.id + R"(" value=")" + c.text + R"("/></PARAMETERS>)";
        restore (processor, envelope (document));

        const auto restored = value (processor, c.id);
        EXPECT_FALSE (std::isnan (restored)) << c.id << " = \"" << c.text << "\"";
        EXPECT_EQ (restored, c.expected) << c.id << " = \"" << c.text << "\"";
        const auto normalised = processor.apvts.getParameter (c.id)->getValue();
        EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << c.id << " = \"" << c.text << "\"";
    }
}

TEST (StateRestore, parametersChangeAtOnceAndTheEngineRampsToThem)
{
    KorvaneAudioProcessor processor;
    processor.setPlayConfigDetails (1, 1, 44100.0, 64);
    processor.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (1, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 20; ++i) // settle at the defaults
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    restore (processor, envelope (documentWith ({ "50.0", "0.0", "10000.0", "0.0", "0.0", "8000.0", "-6.0" })));
    EXPECT_EQ (value (processor, "beauty"), 50.0f);
    EXPECT_EQ (value (processor, "output"), -6.0f);

    // The engine takes the new targets up at its next block and needs one ramp of 881 draws at
    // 44100 Hz (one draw per mono sample for the amount and the output level).
    juce::AudioBuffer<float> oneSample (1, 1);
    oneSample.clear();
    processor.processBlock (oneSample, midi);
    EXPECT_EQ (processor.saturator.beautyAmount.getTargetValue(), 50.0f);
    EXPECT_EQ (processor.saturator.outputGain.getTargetValue(), -6.0f);
    EXPECT_TRUE (processor.saturator.beautyAmount.isSmoothing());
    EXPECT_NEAR (processor.saturator.beautyAmount.getCurrentValue(), 50.0f / 881.0f, 1.0e-5f);
    EXPECT_NEAR (processor.saturator.outputGain.getCurrentValue(), -6.0f / 881.0f, 1.0e-5f);

    juce::AudioBuffer<float> rest (1, 879);
    rest.clear();
    processor.processBlock (rest, midi);
    EXPECT_TRUE (processor.saturator.beautyAmount.isSmoothing());
    EXPECT_LT (processor.saturator.beautyAmount.getCurrentValue(), 50.0f);

    processor.processBlock (oneSample, midi);
    EXPECT_FALSE (processor.saturator.beautyAmount.isSmoothing());
    EXPECT_EQ (processor.saturator.beautyAmount.getCurrentValue(), 50.0f);
    EXPECT_EQ (processor.saturator.outputGain.getCurrentValue(), -6.0f);
}
