#pragma once

#include <cstdint>

#include "animation/number/Extended.h"

namespace veltany {

// Nearest whole number, halves to the even neighbour, by the type's own rounding (adding and
// taking away 1.5 × 2^63), so that no C library decides it; a value outside int32_t (or no
// number) gives INT32_MIN, as the x87's integer conversion does.
inline int32_t Round(Extended x) {
    constexpr Extended Shift = ExtendedBits(0x403e, 0xc000000000000000);
    constexpr Extended Low = ExtendedBits(0xc01e, 0x8000000000000000);   // -2^31
    constexpr Extended High = ExtendedBits(0x401d, 0xfffffffe00000000);  // 2^31 - 1
    const Extended whole = (x + Shift) - Shift;
    if (!(whole >= Low && whole <= High)) return INT32_MIN;
    return static_cast<int32_t>(ToInt64(whole));
}

}  // namespace veltany
