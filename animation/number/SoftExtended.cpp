#include "animation/number/SoftExtended.h"

#include <bit>
#include <cstring>
#include <utility>

namespace veltany::soft {

namespace {

using wide::U128;

template <typename To, typename From>
To BitCast(const From& from) {  // std::bit_cast, which emscripten's C++ library does not have yet
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr uint16_t SignBit = 0x8000;
constexpr int32_t MaxBiased = 0x7fff;
constexpr int32_t Bias = 16383 + 63;  // value = significand × 2^(biased − Bias)
constexpr uint64_t Lead = uint64_t{1} << 63;
constexpr uint64_t Quiet = Lead >> 1;  // a NaN's first fraction bit: set, it is quiet

SoftExtended Bits(bool negative, int32_t biased, uint64_t m) {
    return SoftExtended::FromBits(static_cast<uint16_t>((negative ? SignBit : 0) | biased), m);
}
SoftExtended Infinity(bool negative) { return Bits(negative, MaxBiased, Lead); }
SoftExtended Zero(bool negative) { return Bits(negative, 0, 0); }
// The x87's answer to an invalid operation: its "real indefinite", the sign set.
SoftExtended Indefinite() { return Bits(true, MaxBiased, Lead | Quiet); }

int32_t BiasedOf(SoftExtended x) { return x.SignAndExponent() & MaxBiased; }

// A form no operation makes and the x87 refuses as an operand: an exponent with no leading bit
// (unnormals, pseudo-infinities and pseudo-NaNs).
bool Unsupported(SoftExtended x) { return BiasedOf(x) != 0 && !(x.Significand() & Lead); }
bool IsNaN(SoftExtended x) { return BiasedOf(x) == MaxBiased && (x.Significand() << 1) != 0 && !Unsupported(x); }

// What an operation with a NaN operand gives: that NaN made quiet; of two, the one with the
// larger significand, the positive one where both are alike.
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
    SoftExtended n = a;
    if (!IsNaN(a)) {
        n = b;
    } else if (IsNaN(b) && (b.Significand() > a.Significand() ||
                            (b.Significand() == a.Significand() && !(b.SignAndExponent() & SignBit)))) {
        n = b;
    }
    return SoftExtended::FromBits(n.SignAndExponent(), n.Significand() | Quiet);
}

// The value unpacked: significand × 2^exponent, the significand's leading bit anywhere.
struct Parts {
    bool negative;
    int32_t exponent;
    uint64_t m;
    bool infinite;
};

Parts Unpack(SoftExtended x) {
    const int32_t biased = BiasedOf(x);
    return {(x.SignAndExponent() & SignBit) != 0, (biased == 0 ? 1 : biased) - Bias, x.Significand(),
            biased == MaxBiased};
}

// significand × 2^exponent rounded to the type, once: to nearest, ties to even, gradual
// underflow, infinity past the largest. A set bit 0 may stand for more below it (a sticky bit):
// callers keep at least two bits below the result's last.
SoftExtended Round(bool negative, int32_t exponent, U128 significand) {
    if (significand == U128{}) return Zero(negative);
    const int top = wide::LeadingBit(significand);
    int32_t biased = exponent + (top - 63) + Bias;
    int shift = top - 63;
    if (biased < 1) {  // below the normal range: fewer bits, the exponent field 0
        shift += 1 - biased;
        biased = 0;
    }
    uint64_t m;
    if (shift <= 0) {
        m = static_cast<uint64_t>(significand << -shift);
    } else if (shift >= 128) {
        // Below the least subnormal: it, where more than half of it (at 128 the leading bit is
        // the half, a tie with nothing else set going to the even 0); else 0.
        m = shift == 128 && significand > (U128{1} << 127) ? 1 : 0;
    } else {
        m = static_cast<uint64_t>(significand >> shift);
        const U128 rest = significand & ((U128{1} << shift) - 1);
        const U128 half = U128{1} << (shift - 1);
        if (rest > half || (rest == half && (m & 1))) {
            if (++m == 0) {  // carried out of the 64 bits
                m = Lead;
                ++biased;
            }
        }
    }
    if (biased == 0 && (m & Lead)) biased = 1;  // rounded up into the normal range
    if (biased >= MaxBiased) return Infinity(negative);
    return Bits(negative, biased, m);
}

// a + b, neither a NaN nor a refused form.
SoftExtended Sum(Parts a, Parts b) {
    if (a.infinite || b.infinite) {
        if (a.infinite && b.infinite && a.negative != b.negative) return Indefinite();
        return Infinity(a.infinite ? a.negative : b.negative);
    }
    if (a.m == 0 && b.m == 0) return Zero(a.negative && b.negative);
    if (a.m == 0) return Round(b.negative, b.exponent, b.m);
    if (b.m == 0) return Round(a.negative, a.exponent, a.m);
    if (a.exponent < b.exponent) std::swap(a, b);
    // a's significand at the top of 128 bits, b's shifted to a's scale; what falls out is sticky.
    const int32_t exponent = a.exponent - 64;
    const U128 x = U128{a.m, 0};
    const int64_t distance = static_cast<int64_t>(a.exponent) - b.exponent;
    U128 y;
    if (distance >= 127) {
        y = 1;
    } else {
        const U128 whole = U128{b.m, 0};
        y = whole >> static_cast<int>(distance);
        if ((y << static_cast<int>(distance)) != whole) y |= 1;
    }
    if (a.negative == b.negative) {
        const U128 sum = x + y;
        if (sum < x) {  // a carry out of 128 bits: one bit less, kept sticky
            return Round(a.negative, exponent + 1, (sum >> 1) | (U128{1} << 127) | (sum & 1));
        }
        return Round(a.negative, exponent, sum);
    }
    if (x == y) return Zero(false);
    return x > y ? Round(a.negative, exponent, x - y) : Round(b.negative, exponent, y - x);
}

}  // namespace

SoftExtended Add(SoftExtended a, SoftExtended b) {
    if (Unsupported(a) || Unsupported(b)) return Indefinite();
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    return Sum(Unpack(a), Unpack(b));
}

SoftExtended Subtract(SoftExtended a, SoftExtended b) {
    if (Unsupported(a) || Unsupported(b)) return Indefinite();
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);  // b's NaN keeps its own sign
    return Sum(Unpack(a), Unpack(-b));
}

SoftExtended Multiply(SoftExtended a, SoftExtended b) {
    if (Unsupported(a) || Unsupported(b)) return Indefinite();
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    const Parts x = Unpack(a), y = Unpack(b);
    const bool negative = x.negative != y.negative;
    if (x.infinite || y.infinite) return (x.m == 0 || y.m == 0) ? Indefinite() : Infinity(negative);  // ∞ × 0
    const wide::Pair p = wide::Multiply(x.m, y.m);
    return Round(negative, x.exponent + y.exponent, U128{p.hi, p.lo});
}

SoftExtended Divide(SoftExtended a, SoftExtended b) {
    if (Unsupported(a) || Unsupported(b)) return Indefinite();
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    Parts x = Unpack(a), y = Unpack(b);
    const bool negative = x.negative != y.negative;
    if ((x.infinite && y.infinite) || (x.m == 0 && y.m == 0)) return Indefinite();  // ∞ ÷ ∞, 0 ÷ 0
    if (x.infinite || y.m == 0) return Infinity(negative);
    if (y.infinite || x.m == 0) return Zero(negative);
    // Both significands with their leading bit at 63, then 66 bits of quotient and a sticky bit.
    const int xs = std::countl_zero(x.m), ys = std::countl_zero(y.m);
    x.m <<= xs;
    y.m <<= ys;
    const bool over = x.m >= y.m;  // the quotient's 65th bit
    const wide::Quotient d = wide::Divide(over ? x.m - y.m : x.m, 0, y.m);
    U128 q{over ? 1u : 0u, d.q};
    U128 r = d.r;
    for (int extra = 0; extra < 2; ++extra) {
        r <<= 1;
        q <<= 1;
        if (r >= y.m) {
            r -= y.m;
            q |= 1;
        }
    }
    if (r != U128{}) q |= 1;  // below the two extra bits, sticky: the last of them was kept apart
    const int32_t exponent = (x.exponent - xs) - (y.exponent - ys) - 66;
    return Round(negative, exponent, q);
}

SoftExtended FromDouble(double v) {
    const auto bits = BitCast<uint64_t>(v);
    const bool negative = bits >> 63;
    const auto biased = static_cast<int32_t>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) {  // a NaN keeps its sign and payload, made quiet
        return fraction ? Bits(negative, MaxBiased, Lead | Quiet | (fraction << 11)) : Infinity(negative);
    }
    if (biased == 0) return Round(negative, -1074, fraction);
    return Round(negative, biased - 1075, fraction | (uint64_t{1} << 52));
}

double ToDouble(SoftExtended x) {
    if (Unsupported(x)) return BitCast<double>(uint64_t{0xfff8000000000000});  // double's indefinite
    const Parts p = Unpack(x);
    const uint64_t sign = p.negative ? uint64_t{1} << 63 : 0;
    if (IsNaN(x)) return BitCast<double>(sign | uint64_t{0x7ff8000000000000} | ((p.m >> 11) & ((uint64_t{1} << 52) - 1)));
    if (p.infinite) return BitCast<double>(sign | uint64_t{0x7ff0000000000000});
    if (p.m == 0) return BitCast<double>(sign);
    // To 53 bits (fewer below double's normal range), to nearest, ties to even.
    const int top = 63 - std::countl_zero(p.m);
    int64_t biased = static_cast<int64_t>(p.exponent) + top + 1023;
    int shift = top - 52;
    if (biased < 1) {
        shift += static_cast<int>(1 - biased);
        biased = 0;
    }
    uint64_t m;
    if (shift <= 0) {
        m = p.m << -shift;
    } else if (shift >= 64) {
        m = 0;
        if (shift == 64 && p.m > Lead) m = 1;  // more than half the least subnormal
    } else {
        m = p.m >> shift;
        const uint64_t rest = p.m & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (m & 1))) ++m;
    }
    if (m >> 53) {  // rounded up to the next power of two
        m >>= 1;
        ++biased;
    }
    if (biased == 0 && (m >> 52)) biased = 1;
    if (biased >= 0x7ff) return BitCast<double>(sign | uint64_t{0x7ff0000000000000});
    return BitCast<double>(sign | (static_cast<uint64_t>(biased) << 52) | (m & ((uint64_t{1} << 52) - 1)));
}

int64_t ToInt64(SoftExtended x) {
    if (Unsupported(x) || BiasedOf(x) == MaxBiased) return INT64_MIN;
    const Parts p = Unpack(x);
    if (p.m == 0 || p.exponent <= -64) return 0;
    if (p.exponent + (63 - std::countl_zero(p.m)) >= 63) return INT64_MIN;  // 2^63 or more
    const uint64_t magnitude = p.exponent >= 0 ? p.m << p.exponent : p.m >> -p.exponent;
    return p.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

namespace {

// A comparable value: no NaN or refused form; a subnormal with its leading bit set (which the
// x87 reads with the exponent 1) written with that exponent.
bool Comparable(SoftExtended x) { return !Unsupported(x) && !IsNaN(x); }
U128 Magnitude(SoftExtended x) {
    const int32_t biased = BiasedOf(x) == 0 && (x.Significand() & Lead) ? 1 : BiasedOf(x);
    return {static_cast<uint64_t>(biased), x.Significand()};
}
bool IsZero(SoftExtended x) { return x.Significand() == 0 && BiasedOf(x) == 0; }

}  // namespace

bool Equal(SoftExtended a, SoftExtended b) {
    if (!Comparable(a) || !Comparable(b)) return false;
    if (IsZero(a) && IsZero(b)) return true;
    return (a.SignAndExponent() & SignBit) == (b.SignAndExponent() & SignBit) && Magnitude(a) == Magnitude(b);
}

bool Less(SoftExtended a, SoftExtended b) {
    if (!Comparable(a) || !Comparable(b)) return false;
    if (IsZero(a) && IsZero(b)) return false;
    const bool negative = a.SignAndExponent() & SignBit;
    if (negative != static_cast<bool>(b.SignAndExponent() & SignBit)) return negative;
    return negative ? Magnitude(a) > Magnitude(b) : Magnitude(a) < Magnitude(b);
}

}  // namespace veltany::soft
