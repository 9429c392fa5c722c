// The identity a VST3 host reads from the bundle: the factory, its class records and class ids
// through the module's own exports, and the parameter and bus lists through juce::VST3PluginFormat.

#include "HostFixture.h"
#include "processor/ParameterFacts.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <string>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wconversion"
 #pragma GCC diagnostic ignored "-Wshadow"
 #pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/iplugincompatibility.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif

namespace
{
using namespace Steinberg;

using ClassIdBytes = std::array<juce::uint8, 16>;
using ClassIdWords = std::array<juce::uint32, 4>;

// The first two words of each expected class id come from expectedClasses and the 0xABCDEF01
// constant; these two codes fill words 2 and 3 of every class id.
constexpr juce::uint32 manufacturerCode = 0x51656C6D; // "Qelm"
constexpr juce::uint32 pluginCode       = 0x4B776172; // "Kwar"

// One row per class the factory should list, in factory index order: the category and sub-category
// strings, the varying word 1 of the id, and the same id as it would sit in memory in the Windows
// GUID layout.
struct ExpectedClass
{
    const char* category;
    const char* subCategories;
    juce::uint32 word1;
    ClassIdBytes windowsBytes;
};

// Index 0 is the audio module, 1 the controller, 2 the compatibility class; later tests create
// classes by these indices.
const ExpectedClass expectedClasses[]
{
    { "Audio Module Class",         "Fx", 0x9182FAEB,
      { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 0x51, 0x65, 0x6C, 0x6D, 0x4B, 0x77, 0x61, 0x72 } },
    { "Component Controller Class", "Fx", 0x1234ABCD,
      { 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 0x51, 0x65, 0x6C, 0x6D, 0x4B, 0x77, 0x61, 0x72 } },
    { "Plugin Compatibility Class", "",   0xC0DEF00D,
      { 0x01, 0xEF, 0xCD, 0xAB, 0xDE, 0xC0, 0x0D, 0xF0, 0x51, 0x65, 0x6C, 0x6D, 0x4B, 0x77, 0x61, 0x72 } },
};

// Rebuilds the four words the class id should have, so wordsOf can be compared against it
// directly.
ClassIdWords expectedWords (const ExpectedClass& expected)
{
    return { 0xABCDEF01, expected.word1, manufacturerCode, pluginCode };
}

/** Outside Windows the SDK stores a class id as its four words, each most significant byte first. */
ClassIdWords wordsOf (const TUID id)
{
    // Each word is built by shifting in four bytes in turn, so bytes 0x01, 0x02, 0x03, 0x04 become
    // 0x01020304.
    ClassIdWords words {};

    for (size_t w = 0; w < 4; ++w)
        for (size_t b = 0; b < 4; ++b)
            words[w] = (words[w] << 8) | (juce::uint8) id[w * 4 + b];

    return words;
}

/** The Windows (GUID) layout of the same id: word 0 least significant byte first, then each half of
    word 1 least significant byte first, then the two codes in their written order. */
ClassIdBytes windowsLayoutOf (const ClassIdWords& words)
{
    // Traced for the audio module, word 0 0xABCDEF01 gives 01 EF CD AB and word 1 0x9182FAEB gives
    // 82 91 then EB FA, matching the first eight bytes of its windowsBytes row.
    const auto byte = [] (juce::uint32 value, int shift) { return (juce::uint8) (value >> shift); };
    return { byte (words[0], 0),  byte (words[0], 8),  byte (words[0], 16), byte (words[0], 24),
             byte (words[1], 16), byte (words[1], 24), byte (words[1], 0),  byte (words[1], 8),
             byte (words[2], 24), byte (words[2], 16), byte (words[2], 8),  byte (words[2], 0),
             byte (words[3], 24), byte (words[3], 16), byte (words[3], 8),  byte (words[3], 0) };
}

//==============================================================================
/** The bundle's module loaded as a VST3 host on Linux loads it: dlopen, ModuleEntry, GetPluginFactory. */
class LoadedModule
{
public:
    // Each failure is reported and then returns early, leaving factory null, so each test's
    // ASSERT_NE on factory stops it before any use.
    LoadedModule()
    {
        handle = dlopen (hostfixture::modulePath().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            ADD_FAILURE() << "dlopen failed: " << dlerror();
            return;
        }

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = IPluginFactory* (PLUGIN_API*) ();
        auto entry = reinterpret_cast<EntryFunction> (dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (handle, "GetPluginFactory"));
        // ModuleExit is looked up here and checked with the other two exports so the destructor
        // can rely on it once entry has succeeded.
        exit = reinterpret_cast<ExitFunction> (dlsym (handle, "ModuleExit"));

        if (entry == nullptr || getFactory == nullptr || exit == nullptr)
        {
            ADD_FAILURE() << "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
            return;
        }

        // The factory is fetched even if entry reports failure; the EXPECT records the failure
        // without stopping the test.
        entered = entry (handle);
        EXPECT_TRUE (entered);
        factory = getFactory();
    }

    // Teardown runs in reverse of setup: the factory is released while its code is still loaded,
    // ModuleExit is called only if ModuleEntry succeeded, and the library is closed last.
    ~LoadedModule()
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
        {
            EXPECT_TRUE (exit());
        }

        if (handle != nullptr)
            dlclose (handle);
    }

    IPluginFactory* factory = nullptr;

    /** A new instance of the factory's class `index`, asked for `iid`; released by the caller. */
    template <typename Interface>
    Interface* create (int index, const TUID iid)
    {
        PClassInfo info {};
        void* object = nullptr;

        if (factory->getClassInfo (index, &info) != kResultOk
            || factory->createInstance (info.cid, iid, &object) != kResultOk)
            return nullptr;

        return static_cast<Interface*> (object);
    }

private:
    using ExitFunction = bool (*)();
    void* handle = nullptr;
    ExitFunction exit = nullptr;
    bool entered = false;
};

/** Collects what a plug-in writes to a host's stream. */
class StringStream final : public IBStream
{
public:
    std::string text;

    // Answers only for IBStream and FUnknown; any other interface gets a null object and
    // kNoInterface.
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        if (std::memcmp (wanted, IBStream_iid, sizeof (TUID)) == 0 || std::memcmp (wanted, FUnknown_iid, sizeof (TUID)) == 0)
        {
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    // The stream lives on the test's stack and the test owns it, so reference counts are not
    // tracked and both calls report 1.
    uint32 PLUGIN_API addRef() override   { return 1; }
    uint32 PLUGIN_API release() override  { return 1; }

    // The stream only collects output: every read reports zero bytes and fails.
    tresult PLUGIN_API read (void*, int32, int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;

        return kResultFalse;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // Appends exactly numBytes bytes, embedded zeros included, and reports all of them
        // written.
        text.append (static_cast<const char*> (buffer), (size_t) numBytes);

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64, int32, int64*) override  { return kNotImplemented; }

    // The position is always the end of what has been written, which is where the next write goes.
    tresult PLUGIN_API tell (int64* position) override
    {
        *position = (int64) text.size();
        return kResultOk;
    }
};

// Copies the 16 bytes in memory order, without reading them as words, for comparing two ids byte
// for byte.
ClassIdBytes bytesOf (const TUID id)
{
    ClassIdBytes bytes {};
    std::memcpy (bytes.data(), id, bytes.size());
    return bytes;
}
} // namespace

//==============================================================================
TEST (ModuleIdentity, FactoryInformation)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    PFactoryInfo info {};
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Tamrel");
    EXPECT_STREQ (info.url, "https://tamrel.example");
    EXPECT_STREQ (info.email, "support@tamrel.example");
    // Checks both the raw value and the SDK constant, so the flag must equal kUnicode alone with
    // no other bits set.
    EXPECT_EQ (info.flags, 16);
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST (ModuleIdentity, ClassRecordsAndIds)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    // The factory's IPluginFactory2 and IPluginFactory3 views are obtained through queryInterface,
    // and each is released at the end of the test.
    FUnknown* factoryUnknown = module.factory;
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factoryUnknown->queryInterface (IPluginFactory2_iid, (void**) &factory2), kResultOk);
    ASSERT_NE (factory2, nullptr);

    ASSERT_EQ (factory2->countClasses(), (int32) std::size (expectedClasses));

    for (int32 index = 0; index < factory2->countClasses(); ++index)
    {
        SCOPED_TRACE (index);
        const auto& expected = expectedClasses[index];

        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.subCategories, expected.subCategories);
        EXPECT_STREQ (info.name, "Ferroglint");
        EXPECT_STREQ (info.vendor, "Tamrel");
        EXPECT_STREQ (info.version, "1.6.5");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.12");
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (info.classFlags, 0u);

        // The id is checked twice: as its four words, and as the GUID byte layout derived from
        // those words.
        EXPECT_EQ (wordsOf (info.cid), expectedWords (expected));
        EXPECT_EQ (windowsLayoutOf (wordsOf (info.cid)), expected.windowsBytes);

        // The plain record lists the same class.
        PClassInfo plain {};
        ASSERT_EQ (module.factory->getClassInfo (index, &plain), kResultOk);
        // The plain record must carry the identical 16 bytes, not just equal words.
        EXPECT_EQ (bytesOf (plain.cid), bytesOf (info.cid));
        EXPECT_STREQ (plain.category, expected.category);
    }

    // A host asking past either end of the class table is refused rather than handed stray bytes.
    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ (factoryUnknown->queryInterface (IPluginFactory3_iid, (void**) &factory3), kResultOk);
    // One below the first index, exactly one past the last, and far past the end; each of the
    // three record kinds must refuse all three with kInvalidArgument.
    for (const int32 index : { -1, factory2->countClasses(), 1000 })
    {
        SCOPED_TRACE (index);
        PClassInfo plain {};
        PClassInfo2 info2 {};
        PClassInfoW infoW {};
        EXPECT_EQ (module.factory->getClassInfo (index, &plain), kInvalidArgument);
        EXPECT_EQ (factory2->getClassInfo2 (index, &info2), kInvalidArgument);
        EXPECT_EQ (factory3->getClassInfoUnicode (index, &infoW), kInvalidArgument);
    }

    factory3->release();
    factory2->release();
}

TEST (ModuleIdentity, AudioModuleBusesAndControllerClass)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    // Class 0 is created as an IComponent, the interface through which a host reads buses and the
    // controller id.
    auto* component = module.create<Vst::IComponent> (0, Vst::IComponent_iid);
    ASSERT_NE (component, nullptr);

    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);

    TUID controllerId {};
    // The component names its controller by class id; that id must match the factory's class 1
    // record below.
    EXPECT_EQ (component->getControllerClassId (controllerId), kResultOk);
    // Released before the comparison since only the copied id is needed afterwards.
    component->release();

    PClassInfo controller {};
    ASSERT_EQ (module.factory->getClassInfo (1, &controller), kResultOk);
    EXPECT_EQ (bytesOf (controllerId), bytesOf (controller.cid));
}

TEST (ModuleIdentity, CompatibilityIsAnEmptyJsonArray)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr);

    // Class 2 is the compatibility class in the factory's table.
    auto* compatibility = module.create<IPluginCompatibility> (2, IPluginCompatibility_iid);
    ASSERT_NE (compatibility, nullptr);

    StringStream stream;
    EXPECT_EQ (compatibility->getCompatibilityJSON (&stream), kResultOk);
    compatibility->release();

    // The collected bytes are read as UTF-8 with their exact length, since nothing in the stream
    // marks an end.
    const auto text = juce::String::fromUTF8 (stream.text.data(), (int) stream.text.size());
    juce::var parsed;
    ASSERT_TRUE (juce::JSON::parse (text, parsed).wasOk()) << text;
    ASSERT_TRUE (parsed.isArray()) << text;
    EXPECT_EQ (parsed.size(), 0) << text;

    // Nothing but the array itself, with optional white space.
    const auto trimmed = text.trim();
    // Parsing alone would also accept an empty array surrounded by other text, so the trimmed text
    // must start and end with the brackets.
    EXPECT_TRUE (trimmed.startsWithChar ('[') && trimmed.endsWithChar (']')) << text;
}

//==============================================================================
TEST (HostedIdentity, ParametersAsAHostListsThem)
{
    struct ExpectedParameter { const char* name; juce::uint32 vstId; };
    const ExpectedParameter expectedParameters[]
    {
        { parameter_facts::beauty.name,       754454652 },
        { parameter_facts::beautyType.name,   1500214742 },
        { parameter_facts::beautyFilter.name, 329153300 },
        { parameter_facts::beast.name,        93610847 },
        { parameter_facts::beastType.name,    336437049 },
        { parameter_facts::beastFilter.name,  777770935 },
        { parameter_facts::output.name,       1141971201 },
        { "Bypass",                           1652125811 },
    };

    // Only the parameter list is read, so an instance that is laid out but not prepared is enough.
    auto plugin = hostfixture::createUnpreparedInstance();
    ASSERT_NE (plugin, nullptr);

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int index = 0; index < parameters.size(); ++index)
    {
        SCOPED_TRACE (index);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[index]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getName (1024), expectedParameters[index].name);
        // A hosted parameter reports its numeric VST3 id as decimal text, so each expected number
        // is compared in that form.
        EXPECT_EQ (hosted->getParameterID(), juce::String (expectedParameters[index].vstId));
    }

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // The host's bypass parameter must be the last listed parameter and must start, and default,
    // at off.
    EXPECT_EQ (bypass, parameters.getLast());
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
}

TEST (HostedIdentity, DescriptionBusesAndTail)
{
    // The description is read from the bundle before any instance exists; the tail, latency and
    // bus checks then need a prepared instance.
    const auto description = hostfixture::describePlugin();
    EXPECT_EQ (description.name, "Ferroglint");
    EXPECT_EQ (description.manufacturerName, "Tamrel");
    EXPECT_EQ (description.version, "1.6.5");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (description.isInstrument);

    auto plugin = hostfixture::createInstance ({ 2, 48000.0, 512 });
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
}
