#pragma once

#include <array>

// The seven parameters' identifiers, display names, ranges and defaults, in layout order. Everything
// else takes them from here: the identifier constants, the layout, the engine's initial values and
// off positions, the text conversions, the tools and the tests. Plain values without framework
// types, so that the host-level tests, which load the bundle with a JUCE of their own, can use them.
namespace parameter_facts
{
    struct Range
    {
        float start, end, interval, skew;
    };

    // Identifiers are the keys hosts and stored projects know the parameters by; never change them.
    // Display names are what hosts show.
    struct Parameter
    {
        const char* id;
        const char* name;
        Range range;
        float defaultValue;
    };

    inline constexpr Range amountRange { 0.0f, 100.0f, 0.01f, 1.0f };
    inline constexpr Range curveRange { 0.0f, 4.0f, 1.0f, 1.0f };
    inline constexpr Range beautyCutoffRange { 200.0f, 10000.0f, 1.0f, 0.5f };
    inline constexpr Range beastCutoffRange { 500.0f, 8000.0f, 1.0f, 0.5f };
    inline constexpr Range levelRange { -36.0f, 0.0f, 0.01f, 1.0f };

    // A low-pass is off at the top of its cutoff range, which is also where it starts.
    inline constexpr Parameter beauty       { "beauty",       "Beauty",        amountRange,       0.0f };
    inline constexpr Parameter beautyType   { "beautyType",   "Beauty Type",   curveRange,        0.0f };
    inline constexpr Parameter beautyFilter { "beautyFilter", "Beauty Filter", beautyCutoffRange, beautyCutoffRange.end };
    inline constexpr Parameter beast        { "beast",        "Beast",         amountRange,       0.0f };
    inline constexpr Parameter beastType    { "beastType",    "Beast Type",    curveRange,        0.0f };
    inline constexpr Parameter beastFilter  { "beastFilter",  "Beast Filter",  beastCutoffRange,  beastCutoffRange.end };
    inline constexpr Parameter output       { "output",       "Output",        levelRange,        0.0f };

    // Layout order, which is also the order of the engine's smoothers.
    inline constexpr std::array<Parameter, 7> inLayoutOrder { beauty, beautyType, beautyFilter, beast, beastType, beastFilter, output };

    inline constexpr float beautyFilterOff = beautyCutoffRange.end;
    inline constexpr float beastFilterOff = beastCutoffRange.end;
}
