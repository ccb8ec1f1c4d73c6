#include "animation/ExtendedTrig.h"

#include <cstdint>

namespace veltany {

namespace {

using Real = long double;
static_assert(sizeof(Real) >= 10, "the extended type with a 64-bit mantissa is needed");

// pi/2 in five pieces: the first four of 32 significant bits each, so that k × piece is exact
// for every k below 2^31, the fifth the next 64 bits.
constexpr Real HalfPi1 = 0xc90fdaa200000000p-63L;
constexpr Real HalfPi2 = 0x85a308d300000000p-97L;
constexpr Real HalfPi3 = 0x98cc517000000000p-132L;
constexpr Real HalfPi4 = 0xdc1cd12900000000p-167L;
constexpr Real HalfPi5 = 0x93822299f31d0083p-205L;
constexpr Real TwoOverPi = 0xa2f9836e4e44152ap-64L;
// Adding and taking away 1.5 × 2^63 rounds to a whole number without the C library.
constexpr Real RoundingShift = 0x1.8p63L;

// A real kept as the sum of two, hi carrying the value and lo what hi could not hold.
struct Pair {
    Real hi, lo;
};

Pair TwoSum(Real a, Real b) {
    const Real s = a + b;
    const Real bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// |a| ≥ |b|.
Pair FastTwoSum(Real a, Real b) {
    const Real s = a + b;
    return {s, b - (s - a)};
}

// a × a exactly, by Veltkamp's split of a into two halves of 32 bits.
Pair Square(Real a) {
    constexpr Real Splitter = 0x1p32L + 1;
    const Real c = Splitter * a;
    const Real high = c - (c - a);
    const Real low = a - high;
    const Real p = a * a;
    return {p, ((high * high - p) + 2 * high * low) + low * low};
}

// The angle as k × pi/2 + r, r = hi + lo with |r| ≤ pi/4 and a little.
struct Reduced {
    int quadrant;  // k mod 4
    Pair r;
};

Reduced Reduce(Real a) {
    const Real k = (a * TwoOverPi + RoundingShift) - RoundingShift;
    if (k == 0) return {0, {a, 0}};
    // a and k × pi/2 are within a factor of two of each other, so the first difference is exact.
    Pair r = TwoSum(a - k * HalfPi1, -k * HalfPi2);
    Pair s = TwoSum(r.hi, -k * HalfPi3);
    Real lo = r.lo + s.lo;
    Pair t = TwoSum(s.hi, -k * HalfPi4);
    lo += t.lo;
    lo -= k * HalfPi5;
    return {static_cast<int>(static_cast<int64_t>(k) & 3), FastTwoSum(t.hi, lo)};
}

// Taylor coefficients of sin r = r + r^3 (S0 + S1 r^2 + …) and cos r = 1 - r^2/2 + r^4 (C0 + C1 r^2 + …).
constexpr Real S[] = {-1.0L / 6, 1.0L / 120, -1.0L / 5040, 1.0L / 362880, -1.0L / 39916800, 1.0L / 6227020800,
                      -1.0L / 1307674368000, 1.0L / 355687428096000, -1.0L / 121645100408832000,
                      1.0L / 51090942171709440000.0L};
constexpr Real C[] = {1.0L / 24, -1.0L / 720, 1.0L / 40320, -1.0L / 3628800, 1.0L / 479001600,
                      -1.0L / 87178291200, 1.0L / 20922789888000, -1.0L / 6402373705728000,
                      1.0L / 2432902008176640000.0L};

template <std::size_t N>
Real Horner(const Real (&c)[N], Real z) {
    Real p = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) p = p * z + c[i];
    return p;
}

Real SinOf(Pair r) {
    const Real z = r.hi * r.hi;
    const Real tail = r.hi * z * Horner(S, z);
    return r.hi + (r.lo + (tail - 0.5L * z * r.lo));
}

Real CosOf(Pair r) {
    const Pair z = Square(r.hi);
    const Real half = 0.5L * z.hi;
    const Real t = 1 - half;
    const Real lost = (1 - t) - half;  // what 1 - z/2 rounded away, exactly
    return t + ((lost - 0.5L * z.lo) + (z.hi * z.hi * Horner(C, z.hi) - r.hi * r.lo));
}

}  // namespace

long double ExtendedCos(long double angle) {
    const Reduced d = Reduce(angle);
    switch (d.quadrant) {
        case 0: return CosOf(d.r);
        case 1: return -SinOf(d.r);
        case 2: return -CosOf(d.r);
        default: return SinOf(d.r);
    }
}

long double ExtendedSin(long double angle) {
    const Reduced d = Reduce(angle);
    switch (d.quadrant) {
        case 0: return SinOf(d.r);
        case 1: return CosOf(d.r);
        case 2: return -SinOf(d.r);
        default: return -CosOf(d.r);
    }
}

}  // namespace veltany
