#include "animation/number/ExtendedTrig.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "animation/number/FixedPointTrig.h"

namespace veltany {

namespace {

// The same steps for either form of the type (Real): the hardware's, or ours in software. Angles
// below 2^41 go to the whole-number cosine and sine; the steps below take the rest.

template <typename Real>
fixed::Stored StoredOf(Real x) {
    if constexpr (std::is_same_v<Real, SoftExtended>) {
        return {x.SignAndExponent(), x.Significand()};
    } else {  // the x87's ten bytes: the significand, then sign and exponent
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &x, sizeof bytes);
        fixed::Stored s;
        std::memcpy(&s.m, bytes, sizeof s.m);
        std::memcpy(&s.se, bytes + sizeof s.m, sizeof s.se);
        return s;
    }
}

template <typename Real>
Real FromStored(fixed::Stored s) {
    if constexpr (std::is_same_v<Real, SoftExtended>) {
        return SoftExtended::FromBits(s.se, s.m);
    } else {
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &s.m, sizeof s.m);
        std::memcpy(bytes + sizeof s.m, &s.se, sizeof s.se);
        long double x;
        std::memcpy(&x, bytes, sizeof x);
        return x;
    }
}

// pi/2 in five pieces: the first four of 32 significant bits each, so that k × piece is exact
// for every k below 2^31, the fifth the next 64 bits.
template <typename Real> constexpr Real HalfPi1 = ExtendedBits<Real>(0x3fff, 0xc90fdaa200000000);
template <typename Real> constexpr Real HalfPi2 = ExtendedBits<Real>(0x3fdd, 0x85a308d300000000);
template <typename Real> constexpr Real HalfPi3 = ExtendedBits<Real>(0x3fba, 0x98cc517000000000);
template <typename Real> constexpr Real HalfPi4 = ExtendedBits<Real>(0x3f97, 0xdc1cd12900000000);
template <typename Real> constexpr Real HalfPi5 = ExtendedBits<Real>(0x3f71, 0x93822299f31d0083);
template <typename Real> constexpr Real TwoOverPi = ExtendedBits<Real>(0x3ffe, 0xa2f9836e4e44152a);
// Adding and taking away 1.5 × 2^63 rounds to a whole number without the C library (right for a
// 64-bit significand alone).
template <typename Real> constexpr Real RoundingShift = ExtendedBits<Real>(0x403e, 0xc000000000000000);
template <typename Real> constexpr Real Half = ExtendedBits<Real>(0x3ffe, 0x8000000000000000);
template <typename Real> constexpr Real Splitter = ExtendedBits<Real>(0x401f, 0x8000000080000000);  // 2^32 + 1

// Taylor coefficients of sin r = r + r^3 (S0 + S1 r^2 + …) and cos r = 1 - r^2/2 + r^4 (C0 + C1 r^2 + …):
// -1/3!, 1/5!, … and 1/4!, -1/6!, …, each rounded once to the type.
template <typename Real>
constexpr Real S[] = {ExtendedBits<Real>(0xbffc, 0xaaaaaaaaaaaaaaab), ExtendedBits<Real>(0x3ff8, 0x8888888888888889),
                      ExtendedBits<Real>(0xbff2, 0xd00d00d00d00d00d), ExtendedBits<Real>(0x3fec, 0xb8ef1d2ab6399c7d),
                      ExtendedBits<Real>(0xbfe5, 0xd7322b3faa271c7f), ExtendedBits<Real>(0x3fde, 0xb092309d43684be5),
                      ExtendedBits<Real>(0xbfd6, 0xd73f9f399dc0f88f), ExtendedBits<Real>(0x3fce, 0xca963b81856a5359),
                      ExtendedBits<Real>(0xbfc6, 0x97a4da340a0ab926), ExtendedBits<Real>(0x3fbd, 0xb8dc77b6e7ab8c5f)};
template <typename Real>
constexpr Real C[] = {ExtendedBits<Real>(0x3ffa, 0xaaaaaaaaaaaaaaab), ExtendedBits<Real>(0xbff5, 0xb60b60b60b60b60b),
                      ExtendedBits<Real>(0x3fef, 0xd00d00d00d00d00d), ExtendedBits<Real>(0xbfe9, 0x93f27dbbc4fae397),
                      ExtendedBits<Real>(0x3fe2, 0x8f76c77fc6c4bdaa), ExtendedBits<Real>(0xbfda, 0xc9cba54603e4e906),
                      ExtendedBits<Real>(0x3fd2, 0xd73f9f399dc0f88f), ExtendedBits<Real>(0xbfca, 0xb413c31dcbecbbde),
                      ExtendedBits<Real>(0x3fc1, 0xf2a15d201011283d)};

// A real kept as the sum of two, hi carrying the value and lo what hi could not hold.
template <typename Real>
struct Pair {
    Real hi, lo;
};

template <typename Real>
Pair<Real> TwoSum(Real a, Real b) {
    if constexpr (std::is_same_v<Real, SoftExtended>) {  // the same bits in one step
        Pair<Real> p;
        if (SoftExtended::ExactSum(a, b, p.hi, p.lo)) return p;
    }
    const Real s = a + b;
    const Real bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// |a| ≥ |b|.
template <typename Real>
Pair<Real> FastTwoSum(Real a, Real b) {
    if constexpr (std::is_same_v<Real, SoftExtended>) {
        Pair<Real> p;
        if (SoftExtended::ExactFastSum(a, b, p.hi, p.lo)) return p;
    }
    const Real s = a + b;
    return {s, b - (s - a)};
}

// a × a exactly, by Veltkamp's split of a into two halves of 32 bits.
template <typename Real>
Pair<Real> Square(Real a) {
    if constexpr (std::is_same_v<Real, SoftExtended>) {
        Pair<Real> p;
        if (SoftExtended::ExactSquare(a, p.hi, p.lo)) return p;
    }
    const Real c = Splitter<Real> * a;
    const Real high = c - (c - a);
    const Real low = a - high;
    const Real p = a * a;
    return {p, ((high * high - p) + 2 * high * low) + low * low};
}

// The angle as k × pi/2 + r, r = hi + lo with |r| ≤ pi/4 and a little.
template <typename Real>
struct Reduced {
    int quadrant;  // k mod 4
    Pair<Real> r;
};

template <typename Real>
Reduced<Real> Reduce(Real a) {
    const Real k = (a * TwoOverPi<Real> + RoundingShift<Real>) - RoundingShift<Real>;
    if (k == 0) return {0, {a, 0}};
    // a and k × pi/2 are within a factor of two of each other, so the first difference is exact.
    Pair<Real> r = TwoSum(a - k * HalfPi1<Real>, -k * HalfPi2<Real>);
    Pair<Real> s = TwoSum(r.hi, -k * HalfPi3<Real>);
    Real lo = r.lo + s.lo;
    Pair<Real> t = TwoSum(s.hi, -k * HalfPi4<Real>);
    lo += t.lo;
    lo -= k * HalfPi5<Real>;
    return {static_cast<int>(ToInt64(k) & 3), FastTwoSum(t.hi, lo)};
}

template <typename Real, std::size_t N>
Real Horner(const Real (&c)[N], Real z) {
    Real p = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) p = p * z + c[i];
    return p;
}

template <typename Real>
Real SinOf(Pair<Real> r) {
    const Real z = r.hi * r.hi;
    const Real tail = r.hi * z * Horner(S<Real>, z);
    return r.hi + (r.lo + (tail - Half<Real> * z * r.lo));
}

template <typename Real>
Real CosOf(Pair<Real> r) {
    const Pair<Real> z = Square(r.hi);
    const Real half = Half<Real> * z.hi;
    const Real t = 1 - half;
    const Real lost = (1 - t) - half;  // what 1 - z/2 rounded away, exactly
    return t + ((lost - Half<Real> * z.lo) + (z.hi * z.hi * Horner(C<Real>, z.hi) - r.hi * r.lo));
}

template <typename Real>
Real Cos(Real angle) {
    if (fixed::Stored r; fixed::Cos(StoredOf(angle), r)) return FromStored<Real>(r);
    const Reduced<Real> d = Reduce(angle);
    switch (d.quadrant) {
        case 0: return CosOf(d.r);
        case 1: return -SinOf(d.r);
        case 2: return -CosOf(d.r);
        default: return SinOf(d.r);
    }
}

template <typename Real>
Real Sin(Real angle) {
    if (fixed::Stored r; fixed::Sin(StoredOf(angle), r)) return FromStored<Real>(r);
    const Reduced<Real> d = Reduce(angle);
    switch (d.quadrant) {
        case 0: return SinOf(d.r);
        case 1: return CosOf(d.r);
        case 2: return -SinOf(d.r);
        default: return -CosOf(d.r);
    }
}

}  // namespace

Extended ExtendedCos(Extended angle) { return Cos(angle); }
Extended ExtendedSin(Extended angle) { return Sin(angle); }
SoftExtended SoftCos(SoftExtended angle) { return Cos(angle); }
SoftExtended SoftSin(SoftExtended angle) { return Sin(angle); }

}  // namespace veltany
