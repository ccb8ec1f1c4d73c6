#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// Every operation must be rounded as it is written: -ffast-math reassociates sums, takes
// reciprocals for quotients and drops NaN and infinity, and the swarm would move otherwise.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "Veltany's motion rules need IEEE arithmetic rounded as written: build without -ffast-math (or -Ofast, -ffinite-math-only)"
#endif

#include "animation/number/SoftExtended.h"

namespace veltany {

// The motion rules' arithmetic: a 64-bit significand, a 15-bit exponent, every operation rounded
// to nearest with ties to even, as the x87 does at its full precision. Where the compiler's
// long double is that type it is used as it is; elsewhere (AArch64's quadruple, WebAssembly's,
// MSVC's double) SoftExtended gives the same bits in software, so the swarm moves alike on every
// CPU.
#ifdef VELTANY_SOFT_EXTENDED
inline constexpr bool HardwareExtended = false;  // forced, to prove the two alike
#else
inline constexpr bool HardwareExtended = std::numeric_limits<long double>::digits == 64 &&
                                         std::numeric_limits<long double>::max_exponent == 16384;
#endif
using Extended = std::conditional_t<HardwareExtended, long double, SoftExtended>;

// A constant in its stored form, so that its meaning is the same for every compiler.
template <typename T = Extended>
constexpr T ExtendedBits(uint16_t signAndExponent, uint64_t significand) {
    if constexpr (std::is_same_v<T, long double>) {
        // A whole number of 64 bits is exact in the type, and so is each halving or doubling.
        long double v = static_cast<long double>(significand);
        for (int e = (signAndExponent & 0x7fff) - 16383 - 63; e > 0; --e) v *= 2;
        for (int e = (signAndExponent & 0x7fff) - 16383 - 63; e < 0; ++e) v /= 2;
        return (signAndExponent & 0x8000) ? -v : v;
    } else {
        return SoftExtended::FromBits(signAndExponent, significand);
    }
}

inline double ToDouble(Extended x) { return static_cast<double>(x); }

// Toward zero; outside int64_t (or no number) INT64_MIN, in either form of the type: the x87's
// answer, asked for by a comparison first, since C++ leaves an out-of-range conversion undefined.
inline int64_t ToInt64(long double x) {
    if (!(x >= -0x1p63L && x < 0x1p63L)) return INT64_MIN;
    return static_cast<int64_t>(x);
}
inline int64_t ToInt64(SoftExtended x) { return static_cast<int64_t>(x); }

// The x87's precision control at 64 bits and rounding to nearest, on the thread that calls it,
// where the hardware type is the x87's (a thread made with a bare CreateThread, or a FreeBSD
// process, starts at 53 bits); nothing elsewhere.
void EnsureExtendedPrecision();

}  // namespace veltany
