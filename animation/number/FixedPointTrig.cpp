#include "animation/number/FixedPointTrig.h"

#include <bit>

#include "animation/number/Wide.h"

namespace veltany::fixed {

namespace {

using wide::Multiply;
using wide::Pair;
using wide::U128;

constexpr int32_t Bias = 16383;
constexpr uint16_t SignBit = 0x8000;
constexpr uint64_t Lead = uint64_t{1} << 63;
constexpr Stored One{0x3fff, Lead};

// 2/pi × 2^64, rounded: picks the quarter turn, to within 2^-23 of a turn's half below 2^41.
constexpr uint64_t TwoOverPi = 0xa2f9836e4e44152a;
// pi/2 = 1 + these four words of fraction, rounded at 2^-256: k × pi/2 exact to 2^-215.
constexpr uint64_t HalfPi[4] = {0x921fb54442d18469, 0x898cc51701b839a2, 0x52049c1114cf98e8, 0x04177d4c76273645};

// f(r) = 1 − z (A0 − z (A1 − z |T(z)|)), z = r², with A0, A1 at 2^-128 and T's Taylor
// coefficients at 2^-(64 + Shift): sin r = r f(r), cos r = f(r). T is negative all the way
// out to pi/4, and each bracket positive, so only magnitudes are carried.
struct Series {
    U128 a0, a1;
    int shift;
    int64_t tail[8];
};
// 1/3!, 1/5!, then -1/7!, 1/9!, … 1/21!
constexpr Series SinSeries{{0x2aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaab},
                           {0x0222222222222222, 0x2222222222222222},
                           11,
                           {-7495819814078801927, 104108608528872249, -946441895717020, 6066935228955,
                            -28890167757, 106213852, -310567, 739}};
// 1/2!, 1/4!, then -1/6!, 1/8!, … 1/20!
constexpr Series CosSeries{{0x8000000000000000, 0},
                           {0x0aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaab},
                           8,
                           {-6558842337318951686, 117122184594981280, -1301357606610903, 9858769747052,
                            -54169064544, 225704436, -737596, 1941}};

// a × b of two fractions at 2^-128, the product's top 128 bits (the lowest partial product left out).
U128 Times(U128 a, U128 b) {
    const Pair hh = Multiply(a.hi, b.hi), hl = Multiply(a.hi, b.lo), lh = Multiply(a.lo, b.hi);
    return U128{hh.hi, hh.lo} + U128{hl.hi} + U128{lh.hi};
}

// h × z / 2^64, h signed, toward zero.
int64_t Scale(int64_t h, uint64_t z) {
    const uint64_t magnitude = h < 0 ? 0 - static_cast<uint64_t>(h) : static_cast<uint64_t>(h);
    const auto p = static_cast<int64_t>(Multiply(magnitude, z).hi);
    return h < 0 ? -p : p;
}

// The bracket 1 − f(r) of the series, at 2^-128; z at 2^-128.
U128 Bracket(const Series& s, U128 z) {
    int64_t t = s.tail[7];
    for (int i = 6; i >= 0; --i) t = Scale(t, z.hi) + s.tail[i];
    const uint64_t tail = 0 - static_cast<uint64_t>(t);
    // z × |T|, from 2^-(192 + shift) to 2^-128.
    const Pair high = Multiply(z.hi, tail), low = Multiply(z.lo, tail);
    const U128 zt = (U128{high.hi, high.lo} + U128{low.hi}) >> s.shift;
    return Times(z, s.a0 - Times(z, s.a1 - zt));
}

// v (its leading bit at 127) × 2^(exponent − 127), rounded to 64 bits, to nearest, ties to even.
Stored Rounded(int32_t exponent, U128 v) {
    uint64_t m = v.hi;
    if (v.lo > Lead || (v.lo == Lead && (m & 1))) {
        if (++m == 0) {
            m = Lead;
            ++exponent;
        }
    }
    return {static_cast<uint16_t>(exponent + Bias), m};
}

// r = m × 2^(exponent − 127) ≥ 0 (m's leading bit at 127, r below pi/4 and a little).
struct Reduced {
    U128 m;
    int32_t exponent;
    bool negative;  // of r, the angle's magnitude less k × pi/2
    uint32_t quadrant;
};

U128 Square(U128 m, int32_t exponent) {
    const int shift = -2 - 2 * exponent;  // z = r² at 2^-128
    return shift >= 128 ? U128{} : Times(m, m) >> shift;
}

Stored SinOf(const Reduced& r) {
    const U128 z = Square(r.m, r.exponent);
    U128 s = r.m - Times(r.m, Bracket(SinSeries, z));
    int32_t exponent = r.exponent;
    if (!(s.hi & Lead)) {  // below a power of two: one place up
        s <<= 1;
        --exponent;
    }
    return Rounded(exponent, s);
}

Stored CosOf(const Reduced& r) {
    const U128 w = Bracket(CosSeries, Square(r.m, r.exponent));
    if (w == U128{}) return One;
    return Rounded(-1, U128{} - w);  // 1 − w lies in [1/2, 1)
}

// |angle| as k × pi/2 + r, for 2^-33 ≤ |angle| < 2^41.
Reduced Reduce(int32_t power, uint64_t m) {
    if (power < -1) return {U128{m, 0}, power, false, 0};  // below 1/2: nothing to take away
    const uint64_t k = ((Multiply(m, TwoOverPi).hi >> (62 - power)) + 1) >> 1;
    // The angle on five words: a whole number, then four of fraction.
    uint64_t d[5] = {(m >> 1) >> (62 - power), m << (power + 1), 0, 0, 0};
    // Less k × pi/2, from the lowest word up.
    uint64_t t[5] = {k, 0, 0, 0, 0};
    for (int i = 3; i >= 0; --i) {
        const Pair p = Multiply(k, HalfPi[i]);
        t[i + 1] += p.lo;
        const uint64_t carry = t[i + 1] < p.lo;
        t[i] += p.hi + carry;  // no overflow: k < 2^41
    }
    uint64_t borrow = 0;
    for (int i = 4; i >= 0; --i) {
        const uint64_t x = d[i], y = t[i] + borrow;
        borrow = (y < borrow) | (x < y);
        d[i] = x - y;
    }
    const bool negative = d[0] >> 63;
    if (negative) {  // the magnitude: two's complement over the five words
        uint64_t carry = 1;
        for (int i = 4; i >= 0; --i) {
            d[i] = ~d[i] + carry;
            carry = carry && d[i] == 0;
        }
    }
    int first = 0;
    while (first < 5 && d[first] == 0) ++first;
    if (first == 5) return {U128{}, 0, false, static_cast<uint32_t>(k & 3)};
    const int lz = std::countl_zero(d[first]);
    const uint64_t w1 = first + 1 < 5 ? d[first + 1] : 0, w2 = first + 2 < 5 ? d[first + 2] : 0;
    const U128 top = lz ? U128{(d[first] << lz) | (w1 >> (64 - lz)), (w1 << lz) | (w2 >> (64 - lz))}
                        : U128{d[first], w1};
    return {top, 63 - 64 * first - lz, negative, static_cast<uint32_t>(k & 3)};
}

enum class Which { Cos, Sin };

bool Trig(Which which, Stored angle, Stored& result) {
    const int32_t biased = angle.se & 0x7fff;
    const bool negative = angle.se & SignBit;
    if (angle.m == 0 && biased == 0) {  // ±0: cos 1, sin the zero itself
        result = which == Which::Cos ? One : angle;
        return true;
    }
    if (biased == 0x7fff || !(angle.m & Lead)) {
        if (biased != 0) return false;  // infinity, no number, or a form no operation makes
        result = which == Which::Cos ? One : angle;  // a subnormal: as for any angle below 2^-33
        return true;
    }
    const int32_t power = biased - Bias;
    if (power < -33) {  // x³/6 and x²/2 lie below half the last place: sin x = x, cos x = 1
        result = which == Which::Cos ? One : angle;
        return true;
    }
    if (power > 40) return false;
    const Reduced r = Reduce(power, angle.m);
    if (r.m == U128{}) {
        result = which == Which::Cos ? One : Stored{0, 0};  // never met: pi/2 has no dyadic multiple
        return true;
    }
    // cos(k pi/2 + r) and sin(k pi/2 + r) by quarter turns; sin(-r) = -sin r, cos(-r) = cos r.
    const uint32_t quarter = (r.quadrant + (which == Which::Sin ? 3 : 0)) & 3;  // sin x = cos(x - pi/2)
    const bool useSin = quarter & 1;
    Stored v = useSin ? SinOf(r) : CosOf(r);
    bool flip = quarter == 1 || quarter == 2;  // cos: +cos, -sin, -cos, +sin
    if (useSin && r.negative) flip = !flip;
    if (which == Which::Sin && negative) flip = !flip;
    if (flip) v.se ^= SignBit;
    result = v;
    return true;
}

}  // namespace

bool Cos(Stored angle, Stored& result) { return Trig(Which::Cos, angle, result); }
bool Sin(Stored angle, Stored& result) { return Trig(Which::Sin, angle, result); }

}  // namespace veltany::fixed
