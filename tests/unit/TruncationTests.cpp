// The truncation toward zero that the engine's curve and low-pass choices and the parameter texts
// share: exact inside the int range, nothing outside it, never an undefined conversion.

#include "processor/SaturatorMath.h"
#include "processor/Truncation.h"

#include <gtest/gtest.h>

#include <limits>

TEST (Truncation, givesAnIntOnlyWhereTheConversionIsDefined)
{
    constexpr auto none = std::optional<int> {};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case { float value; std::optional<int> expected; };
    const Case cases[]
    {
        { 4.99f, 4 },
        { -0.99f, 0 },
        { -2147483648.0f, std::numeric_limits<int>::min() },   // -2^31 itself converts exactly
        { 2147483520.0f, 2147483520 },                         // the largest float below 2^31
        { 2147483648.0f, none },
        { -2147483904.0f, none },                              // the next float below -2^31
        { nan, none },
        { inf, none },
        { -inf, none },
    };

    for (const auto& c : cases)
        EXPECT_EQ (truncatedToInt (c.value), c.expected) << c.value;
}

TEST (Truncation, lowPassBeyondTheIntRangeRunsOnlyForNegativeCutoffs)
{
    using saturator_math::filterRuns;

    EXPECT_FALSE (filterRuns (2147483648.0f, 10000));
    EXPECT_TRUE (filterRuns (-2147483904.0f, 10000));
    EXPECT_FALSE (filterRuns (std::numeric_limits<float>::quiet_NaN(), 10000));
    EXPECT_TRUE (filterRuns (9999.9f, 10000));
    EXPECT_FALSE (filterRuns (10000.5f, 10000));
}
