#pragma once

// Helpers shared by the processor tests: setting parameters the way a host does, reading the
// engine's smoothers, and signals to process.

#include "processor/PluginProcessor.h"
#include "processor/SameBits.h"
#include "support/EngineProcessing.h"
#include "support/ParameterLists.h"
#include "support/Processing.h"
#include "support/Signals.h"

#include <array>
#include <ostream>
#include <string>

namespace processor_test
{
    using Smoother = TubeSaturator::Smoother;

    // Parameter ids in the order of the engine's smoothers.
    using test_support::parameterIds;

    // What each smoother holds before any parameter reaches it, and after every prepare.
    inline constexpr auto initialValues = test_support::parameterDefaults;

    // Values away from the defaults, with both low-passes running.
    inline constexpr std::array<float, 7> busySettings { 50.0f, 3.0f, 2000.0f, 25.0f, 2.0f, 1500.0f, -12.0f };

    inline std::array<Smoother*, 7> smoothersOf (TubeSaturator& engine)
    {
        return { &engine.beautyAmount, &engine.beautyShapeType, &engine.beautyCutoff, &engine.beastAmount,
                 &engine.beastShapeType, &engine.beastCutoff, &engine.outputGain };
    }

    inline juce::RangedAudioParameter& parameter (KorvaneAudioProcessor& processor, int index)
    {
        return *processor.apvts.getParameter (parameterIds[(size_t) index]);
    }

    // Sets a parameter in its own units, as a host or the editor does.
    inline void setParameter (KorvaneAudioProcessor& processor, int index, float value)
    {
        auto& p = parameter (processor, index);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    inline void setParameters (KorvaneAudioProcessor& processor, const std::array<float, 7>& values)
    {
        for (int i = 0; i < 7; ++i)
            setParameter (processor, i, values[(size_t) i]);
    }

    // The raw values the parameter state holds (after snapping to each range).
    inline std::array<float, 7> rawValues (KorvaneAudioProcessor& processor)
    {
        std::array<float, 7> values {};
        for (size_t i = 0; i < 7; ++i)
            values[i] = processor.apvts.getRawParameterValue (parameterIds[i])->load();
        return values;
    }

    inline TubeSaturator::Targets targetsFrom (const std::array<float, 7>& v)
    {
        return { v[0], v[1], v[2], v[3], v[4], v[5], v[6] };
    }

    // Names parameterised cases after their table entries.
    struct CaseName
    {
        template <typename Info>
        std::string operator() (const Info& testInfo) const { return testInfo.param.name; }
    };

    struct ParameterName
    {
        template <typename Info>
        std::string operator() (const Info& testInfo) const { return parameterIds[(size_t) testInfo.param]; }
    };

    // A smoother's ramp as seen from outside: measured on a copy, so the engine's one is untouched.
    struct Ramp
    {
        float value = 0.0f, target = 0.0f, step = 0.0f;
        int remaining = 0;
    };

    inline Ramp rampOf (Smoother smoother)
    {
        Ramp ramp { smoother.getCurrentValue(), smoother.getTargetValue(), 0.0f, 0 };
        if (smoother.isSmoothing())
        {
            ramp.step = smoother.getNextValue() - ramp.value;
            for (ramp.remaining = 1; smoother.isSmoothing(); ++ramp.remaining)
                smoother.getNextValue();
        }
        return ramp;
    }

    using test_support::fillSignal;
    using test_support::sameSamples;
    using test_support::process;
}
