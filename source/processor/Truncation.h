#pragma once

#include <optional>

// Curve numbers, cutoffs and output levels are judged by their value truncated toward zero. A
// float that is not a number, or lies beyond the int range, has no such int (converting it would
// be undefined), so it gives none and each caller says what that means for it.
inline std::optional<int> truncatedToInt (float value) noexcept
{
    // -2^31 converts exactly; 2^31 is the first float above the int range.
    if (! (value >= -2147483648.0f && value < 2147483648.0f))
        return std::nullopt;

    return static_cast<int> (value);
}
