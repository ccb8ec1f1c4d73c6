#pragma once

#include <bit>
#include <compare>
#include <cstdint>

namespace veltany::wide {

// What the software extended type needs of 128-bit arithmetic, in 64-bit words: every target has
// those (i386 has no 128-bit integer, and WebAssembly's is calls to helpers).

struct Pair {
    uint64_t hi, lo;
};

// a × b by 32-bit halves: four products and their carries.
constexpr Pair MultiplyByHalves(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffff)};
}

#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
__extension__ typedef unsigned __int128 Native128;  // the CPU's own 64 × 64 → 128 product
#endif

// a × b, all 128 bits.
inline Pair Multiply(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)
    const Native128 p = static_cast<Native128>(a) * b;
    return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
    return MultiplyByHalves(a, b);
#endif
}

struct Quotient {
    uint64_t q, r;
};

// (high:low) ÷ divisor, high below the divisor and the divisor's top bit set: two 32-bit digits
// of quotient, each estimated from the divisor's upper half and corrected (Knuth's algorithm D).
constexpr Quotient DivideByDigits(uint64_t high, uint64_t low, uint64_t divisor) {
    constexpr uint64_t Digit = uint64_t{1} << 32;
    const uint64_t v1 = divisor >> 32, v0 = divisor & 0xffffffff;
    const uint64_t u1 = low >> 32, u0 = low & 0xffffffff;
    uint64_t q1 = high / v1, rest = high - q1 * v1;
    while (q1 >= Digit || q1 * v0 > (rest << 32) + u1) {
        --q1;
        rest += v1;
        if (rest >= Digit) break;
    }
    const uint64_t middle = (high << 32) + u1 - q1 * divisor;  // below the divisor: no bit lost
    uint64_t q0 = middle / v1;
    rest = middle - q0 * v1;
    while (q0 >= Digit || q0 * v0 > (rest << 32) + u0) {
        --q0;
        rest += v1;
        if (rest >= Digit) break;
    }
    return {(q1 << 32) + q0, (middle << 32) + u0 - q0 * divisor};
}

// The same by the CPU's one instruction where it has it (x86-64's divq).
inline Quotient Divide(uint64_t high, uint64_t low, uint64_t divisor) {
#if defined(__x86_64__) && defined(__GNUC__)
    uint64_t q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    return {q, r};
#else
    return DivideByDigits(high, low, divisor);
#endif
}

// An unsigned 128-bit number for the general cases, which are rare: shifts of 0 … 127 bits.
struct U128 {
    uint64_t hi = 0, lo = 0;
    constexpr U128() = default;
    constexpr U128(uint64_t v) : lo(v) {}  // NOLINT: a 64-bit value widens as it would
    constexpr U128(uint64_t high, uint64_t low) : hi(high), lo(low) {}
    explicit constexpr operator uint64_t() const { return lo; }
    constexpr auto operator<=>(const U128&) const = default;

    friend constexpr U128 operator<<(U128 a, int n) {
        if (n == 0) return a;
        if (n >= 64) return {a.lo << (n - 64), 0};
        return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
    }
    friend constexpr U128 operator>>(U128 a, int n) {
        if (n == 0) return a;
        if (n >= 64) return {0, a.hi >> (n - 64)};
        return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
    }
    friend constexpr U128 operator+(U128 a, U128 b) {
        const uint64_t low = a.lo + b.lo;
        return {a.hi + b.hi + (low < a.lo), low};
    }
    friend constexpr U128 operator-(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }
    friend constexpr U128 operator&(U128 a, U128 b) { return {a.hi & b.hi, a.lo & b.lo}; }
    friend constexpr U128 operator|(U128 a, U128 b) { return {a.hi | b.hi, a.lo | b.lo}; }
    U128& operator<<=(int n) { return *this = *this << n; }
    U128& operator-=(U128 b) { return *this = *this - b; }
    U128& operator|=(U128 b) { return *this = *this | b; }
};

// The place of the highest set bit (the value not 0).
constexpr int LeadingBit(U128 v) {
    return v.hi ? 127 - std::countl_zero(v.hi) : 63 - std::countl_zero(v.lo);
}

}  // namespace veltany::wide
