#include "animation/number/Extended.h"

#include <bit>
#include <cstring>
#include <utility>

namespace veltany {

namespace {

// std::bit_cast, which emscripten's C++ library does not have yet.
template <typename To, typename From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

__extension__ typedef unsigned __int128 u128;  // GCC's and Clang's, on every 64-bit target and WebAssembly

constexpr uint16_t SignBit = 0x8000;
constexpr int32_t MaxBiased = 0x7fff;
constexpr int32_t Bias = 16383 + 63;  // value = significand × 2^(biased − Bias)
constexpr uint64_t Lead = uint64_t{1} << 63;

SoftExtended Bits(bool negative, int32_t biased, uint64_t m) {
    return SoftExtended::FromBits(static_cast<uint16_t>((negative ? SignBit : 0) | biased), m);
}
SoftExtended Infinity(bool negative) { return Bits(negative, MaxBiased, Lead); }
SoftExtended NaN() { return Bits(false, MaxBiased, Lead | (Lead >> 1)); }
SoftExtended Zero(bool negative) { return Bits(negative, 0, 0); }

// The value unpacked: significand × 2^exponent, the significand's leading bit anywhere.
struct Parts {
    bool negative;
    int32_t exponent;
    uint64_t m;
    bool infinite, nan;
};

Parts Unpack(SoftExtended x) {
    const int32_t biased = x.SignAndExponent() & MaxBiased;
    Parts p{(x.SignAndExponent() & SignBit) != 0, (biased == 0 ? 1 : biased) - Bias, x.Significand(), false, false};
    if (biased == MaxBiased) {
        p.nan = (x.Significand() << 1) != 0;
        p.infinite = !p.nan;
    }
    return p;
}

int LeadingBit(u128 v) {
    const auto high = static_cast<uint64_t>(v >> 64);
    return high ? 127 - std::countl_zero(high) : 63 - std::countl_zero(static_cast<uint64_t>(v));
}

// significand × 2^exponent rounded to the type, once: to nearest, ties to even, gradual
// underflow, infinity past the largest. A set bit 0 may stand for more below it (a sticky bit):
// callers keep at least two bits below the result's last.
SoftExtended Round(bool negative, int32_t exponent, u128 significand) {
    if (significand == 0) return Zero(negative);
    const int top = LeadingBit(significand);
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
        m = shift == 128 && significand > (u128{1} << 127) ? 1 : 0;
    } else {
        m = static_cast<uint64_t>(significand >> shift);
        const u128 rest = significand & ((u128{1} << shift) - 1);
        const u128 half = u128{1} << (shift - 1);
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

SoftExtended Add(Parts a, Parts b) {
    if (a.nan || b.nan) return NaN();
    if (a.infinite || b.infinite) {
        if (a.infinite && b.infinite && a.negative != b.negative) return NaN();
        return Infinity(a.infinite ? a.negative : b.negative);
    }
    if (a.m == 0 && b.m == 0) return Zero(a.negative && b.negative);
    if (a.m == 0) return Round(b.negative, b.exponent, b.m);
    if (b.m == 0) return Round(a.negative, a.exponent, a.m);
    if (a.exponent < b.exponent) std::swap(a, b);
    // a's significand at the top of 128 bits, b's shifted to a's scale; what falls out is sticky.
    const int32_t exponent = a.exponent - 64;
    const u128 x = u128{a.m} << 64;
    const int64_t distance = static_cast<int64_t>(a.exponent) - b.exponent;
    u128 y;
    if (distance >= 127) {
        y = 1;
    } else {
        const u128 whole = u128{b.m} << 64;
        y = whole >> distance;
        if ((y << distance) != whole) y |= 1;
    }
    if (a.negative == b.negative) {
        const u128 sum = x + y;
        if (sum < x) {  // a carry out of 128 bits: one bit less, kept sticky
            return Round(a.negative, exponent + 1, (sum >> 1) | (u128{1} << 127) | (sum & 1));
        }
        return Round(a.negative, exponent, sum);
    }
    if (x == y) return Zero(false);
    return x > y ? Round(a.negative, exponent, x - y) : Round(b.negative, exponent, y - x);
}

}  // namespace

SoftExtended SoftExtended::FromInt64(int64_t v) {
    const bool negative = v < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return Round(negative, 0, magnitude);
}

SoftExtended::SoftExtended(double v) {
    const auto bits = BitCast<uint64_t>(v);
    const bool negative = bits >> 63;
    const auto biased = static_cast<int32_t>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) {
        *this = fraction ? NaN() : Infinity(negative);
    } else if (biased == 0) {
        *this = Round(negative, -1074, fraction);
    } else {
        *this = Round(negative, biased - 1075, fraction | (uint64_t{1} << 52));
    }
}

SoftExtended::operator double() const {
    const Parts p = Unpack(*this);
    const uint64_t sign = p.negative ? uint64_t{1} << 63 : 0;
    if (p.nan) return BitCast<double>(uint64_t{0x7ff8000000000000});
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

SoftExtended::operator int64_t() const {
    const Parts p = Unpack(*this);
    if (p.nan || p.infinite) return INT64_MIN;
    if (p.m == 0 || p.exponent <= -64) return 0;
    if (p.exponent + (63 - std::countl_zero(p.m)) >= 63) return INT64_MIN;  // 2^63 or more
    const uint64_t magnitude = p.exponent >= 0 ? p.m << p.exponent : p.m >> -p.exponent;
    return p.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(Unpack(a), Unpack(b)); }

SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(Unpack(a), Unpack(-b)); }

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const Parts x = Unpack(a), y = Unpack(b);
    const bool negative = x.negative != y.negative;
    if (x.nan || y.nan) return NaN();
    if (x.infinite || y.infinite) return (x.m == 0 || y.m == 0) ? NaN() : Infinity(negative);  // ∞ × 0
    return Round(negative, x.exponent + y.exponent, u128{x.m} * y.m);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    Parts x = Unpack(a), y = Unpack(b);
    const bool negative = x.negative != y.negative;
    if (x.nan || y.nan || (x.infinite && y.infinite) || (x.m == 0 && y.m == 0 && !x.infinite)) return NaN();
    if (x.infinite || y.m == 0) return Infinity(negative);
    if (y.infinite || x.m == 0) return Zero(negative);
    // Both significands with their leading bit at 63, then 66 bits of quotient and a sticky bit.
    const int xs = std::countl_zero(x.m), ys = std::countl_zero(y.m);
    x.m <<= xs;
    y.m <<= ys;
    const u128 numerator = u128{x.m} << 64;
    u128 q = numerator / y.m;
    u128 r = numerator % y.m;
    for (int extra = 0; extra < 2; ++extra) {
        r <<= 1;
        q <<= 1;
        if (r >= y.m) {
            r -= y.m;
            q |= 1;
        }
    }
    if (r != 0) q |= 1;  // below the two extra bits, sticky: the last of them was kept apart
    const int32_t exponent = (x.exponent - xs) - (y.exponent - ys) - 66;
    return Round(negative, exponent, q);
}

bool operator==(SoftExtended a, SoftExtended b) {
    const Parts x = Unpack(a), y = Unpack(b);
    if (x.nan || y.nan) return false;
    if (x.m == 0 && y.m == 0 && !x.infinite && !y.infinite) return true;
    return a.se_ == b.se_ && a.m_ == b.m_;
}

bool operator<(SoftExtended a, SoftExtended b) {
    const Parts x = Unpack(a), y = Unpack(b);
    if (x.nan || y.nan) return false;
    const bool xZero = x.m == 0 && !x.infinite, yZero = y.m == 0 && !y.infinite;
    if (xZero && yZero) return false;
    if (x.negative != y.negative) return x.negative;
    // The same sign: the stored forms order the magnitudes (exponent, then significand).
    const auto magnitude = [](SoftExtended e) {
        return (u128{static_cast<uint16_t>(e.se_ & 0x7fff)} << 64) | e.m_;
    };
    return x.negative ? magnitude(a) > magnitude(b) : magnitude(a) < magnitude(b);
}

void EnsureExtendedPrecision() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    if constexpr (HardwareExtended) {
        uint16_t control = 0;
        __asm__ volatile("fnstcw %0" : "=m"(control));
        constexpr uint16_t PrecisionAndRounding = 0x0f00, Full64ToNearest = 0x0300;
        if ((control & PrecisionAndRounding) != Full64ToNearest) {
            control = static_cast<uint16_t>((control & ~PrecisionAndRounding) | Full64ToNearest);
            __asm__ volatile("fldcw %0" : : "m"(control));
        }
    }
#endif
}

}  // namespace veltany
