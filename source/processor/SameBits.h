#pragma once

#include <cstring>
#include <type_traits>

// Whether two values hold exactly the same bits. Unlike ==, it tells 0 from -0 and finds a NaN
// equal to itself, which is what "unchanged" and "bit-identical" mean for audio and settings.
template <typename Value>
bool sameBits (const Value& a, const Value& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<Value>);
    return std::memcmp (&a, &b, sizeof (Value)) == 0;
}
