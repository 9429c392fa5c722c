#pragma once

// The parameters' ids, names and defaults as lists in layout order (which is also the engine's
// smoother order), taken from the parameter facts. ParameterLayoutTests pins the facts themselves.

#include "processor/ParameterFacts.h"

#include <array>

namespace test_support
{
    inline constexpr auto numParameters = parameter_facts::inLayoutOrder.size();

    template <typename Field>
    constexpr auto eachParameter (Field field)
    {
        std::array<decltype (field (parameter_facts::inLayoutOrder[0])), numParameters> values {};
        for (size_t i = 0; i < numParameters; ++i)
            values[i] = field (parameter_facts::inLayoutOrder[i]);
        return values;
    }

    inline constexpr auto parameterIds = eachParameter ([] (const parameter_facts::Parameter& p) { return p.id; });
    inline constexpr auto parameterNames = eachParameter ([] (const parameter_facts::Parameter& p) { return p.name; });
    inline constexpr auto parameterDefaults = eachParameter ([] (const parameter_facts::Parameter& p) { return p.defaultValue; });
}
