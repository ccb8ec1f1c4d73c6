#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "animation/number/Wide.h"

// The operators are small on their common path and called in long chains: always inline, but in
// WebAssembly, where that grows the page's one file by a third for a sixth less time.
#if defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define VELTANY_INLINE __attribute__((always_inline)) inline
#else
#define VELTANY_INLINE inline
#endif

namespace veltany {

class SoftExtended;

// The general cases, out of line: an operand that is no normal number (zero, subnormal, infinity,
// NaN, a form the x87 refuses), or a result outside the normal range.
namespace soft {
SoftExtended Add(SoftExtended a, SoftExtended b);
SoftExtended Subtract(SoftExtended a, SoftExtended b);
SoftExtended Multiply(SoftExtended a, SoftExtended b);
SoftExtended Divide(SoftExtended a, SoftExtended b);
SoftExtended FromDouble(double v);
double ToDouble(SoftExtended x);
int64_t ToInt64(SoftExtended x);
bool Equal(SoftExtended a, SoftExtended b);
bool Less(SoftExtended a, SoftExtended b);
}  // namespace soft

// The x87's extended type in software: a 64-bit significand with its leading bit, a 15-bit
// exponent, every operation rounded to nearest with ties to even, subnormals, infinities and
// NaN as the x87 makes them (its default NaN for an invalid operation, a NaN operand's payload
// kept). Normal operands with a normal result take the inline paths below, in 64-bit words.
class SoftExtended {
public:
    constexpr SoftExtended() = default;
    SoftExtended(int32_t v) : SoftExtended(FromInt64(v)) {}
    SoftExtended(int64_t v) : SoftExtended(FromInt64(v)) {}
    VELTANY_INLINE SoftExtended(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        const auto biased = static_cast<uint32_t>(bits >> 52) & 0x7ff;
        const auto sign = static_cast<uint16_t>((bits >> 48) & SignBit);
        if (biased - 1 < 0x7fe) {  // normal: exact, the exponent rebiased
            se_ = static_cast<uint16_t>(sign | (biased - 1023 + Bias));
            m_ = Lead | (bits << 11);
        } else if ((bits << 1) == 0) {
            se_ = sign;
        } else {
            *this = soft::FromDouble(v);
        }
    }
    SoftExtended(float v) : SoftExtended(static_cast<double>(v)) {}

    // The stored form: sign and biased exponent, then the significand with its leading bit.
    static constexpr SoftExtended FromBits(uint16_t signAndExponent, uint64_t significand) {
        SoftExtended e;
        e.se_ = signAndExponent;
        e.m_ = significand;
        return e;
    }
    constexpr uint16_t SignAndExponent() const { return se_; }
    constexpr uint64_t Significand() const { return m_; }

    explicit operator double() const { return soft::ToDouble(*this); }
    // Toward zero; anything outside int64_t, infinity or no number gives INT64_MIN, as the x87's
    // integer conversion does.
    VELTANY_INLINE explicit operator int64_t() const {
        const int32_t power = static_cast<int32_t>(se_ & MaxBiased) - Bias;  // of the leading bit
        if ((m_ & Lead) && static_cast<uint32_t>(power) < 63) {
            const uint64_t magnitude = m_ >> (63 - power);
            return static_cast<int64_t>((se_ & SignBit) ? 0 - magnitude : magnitude);
        }
        return soft::ToInt64(*this);
    }

    friend VELTANY_INLINE SoftExtended operator+(SoftExtended a, SoftExtended b) {
        SoftExtended r;
        return Sum(a, b, 0, r) ? r : soft::Add(a, b);
    }
    friend VELTANY_INLINE SoftExtended operator-(SoftExtended a, SoftExtended b) {
        SoftExtended r;
        return Sum(a, b, SignBit, r) ? r : soft::Subtract(a, b);
    }
    friend VELTANY_INLINE SoftExtended operator*(SoftExtended a, SoftExtended b) {
        SoftExtended r;
        return Product(a, b, r) ? r : soft::Multiply(a, b);
    }
    friend VELTANY_INLINE SoftExtended operator/(SoftExtended a, SoftExtended b) {
        SoftExtended r;
        return Quotient(a, b, r) ? r : soft::Divide(a, b);
    }
    friend constexpr SoftExtended operator-(SoftExtended a) { return FromBits(a.se_ ^ SignBit, a.m_); }
    VELTANY_INLINE SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    VELTANY_INLINE SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }

    friend VELTANY_INLINE bool operator==(SoftExtended a, SoftExtended b) {
        if (!Ordinary(a) || !Ordinary(b)) return soft::Equal(a, b);
        return (a.se_ == b.se_ && a.m_ == b.m_) || (a.m_ == 0 && b.m_ == 0);  // +0 and -0 alike
    }
    friend VELTANY_INLINE bool operator<(SoftExtended a, SoftExtended b) {
        if (!Ordinary(a) || !Ordinary(b)) return soft::Less(a, b);
        const bool negative = a.se_ & SignBit;
        if (negative != static_cast<bool>(b.se_ & SignBit)) return negative && (a.m_ | b.m_) != 0;
        // The same sign: the exponent, then the significand, order the magnitudes.
        const uint32_t ea = a.se_ & MaxBiased, eb = b.se_ & MaxBiased;
        return negative ? (ea > eb || (ea == eb && a.m_ > b.m_)) : (ea < eb || (ea == eb && a.m_ < b.m_));
    }
    friend bool operator!=(SoftExtended a, SoftExtended b) { return !(a == b); }
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b < a || a == b; }

    // Error-free transformations in one step: a + b rounded and what the rounding lost, exactly,
    // which is what Knuth's two-sum (and, |a| ≥ |b|, Dekker's fast two-sum) computes in the type
    // step by step; a × a rounded and its error, which Dekker's product by Veltkamp's halves
    // computes. False where an operand or a result is no normal number, b lies 64 places or more
    // below a, or the square nears the type's limits: there the steps themselves are taken.
    static VELTANY_INLINE bool ExactSum(SoftExtended a, SoftExtended b, SoftExtended& sum, SoftExtended& error) {
        if (!Normal(a) || !Normal(b)) return false;
        int32_t ea = a.se_ & MaxBiased, eb = b.se_ & MaxBiased;
        uint16_t sa = a.se_ & SignBit, sb = b.se_ & SignBit;
        uint64_t ma = a.m_, mb = b.m_;
        if (ea < eb || (ea == eb && ma < mb)) {
            std::swap(ea, eb);
            std::swap(sa, sb);
            std::swap(ma, mb);
        }
        const auto d = static_cast<uint32_t>(ea - eb);
        if (d >= 64 || ea >= MaxBiased - 2) return false;  // near overflow the steps overflow
        // a + b exactly on two words: m, and rest below it.
        const uint64_t bh = mb >> d, bl = d ? mb << (64 - d) : 0;
        uint64_t m, rest;
        if (sa == sb) {
            m = ma + bh;
            rest = bl;
            if (m < ma) {  // one place down; bl's last bit is 0, nothing is lost
                rest = (m << 63) | (bl >> 1);
                m = (m >> 1) | Lead;
                ++ea;
            }
        } else {
            rest = 0 - bl;
            m = ma - bh - (bl != 0);
            if (m == 0) {
                if (rest != 0) return false;
                sum = error = {};  // x − x: +0, nothing lost
                return true;
            }
            const int shift = std::countl_zero(m);
            m = (m << shift) | ((rest >> 1) >> (63 - shift));
            rest <<= shift;
            ea -= shift;
        }
        return Split(sa, ea, m, rest, sum, error);
    }
    static VELTANY_INLINE bool ExactFastSum(SoftExtended a, SoftExtended b, SoftExtended& sum, SoftExtended& error) {
        return (a.se_ & MaxBiased) >= (b.se_ & MaxBiased) && ExactSum(a, b, sum, error);
    }
    static VELTANY_INLINE bool ExactSquare(SoftExtended a, SoftExtended& square, SoftExtended& error) {
        const int32_t ea = a.se_ & MaxBiased;
        if (!Normal(a) || ea < Bias - 4096 || ea > Bias + 4096) return false;
        const wide::Pair p = wide::Multiply(a.m_, a.m_);
        const auto low = static_cast<int>((p.hi >> 63) ^ 1);
        const uint64_t m = (p.hi << low) | ((p.lo >> 63) & static_cast<uint64_t>(low));
        return Split(0, 2 * ea - Bias + 1 - low, m, p.lo << low, square, error);
    }

private:
    static constexpr uint16_t SignBit = 0x8000;
    static constexpr int32_t MaxBiased = 0x7fff;
    static constexpr int32_t Bias = 16383;
    static constexpr uint64_t Lead = uint64_t{1} << 63;
    static constexpr uint64_t Half = Lead;  // of the last place, in the word below the significand

    static VELTANY_INLINE SoftExtended FromInt64(int64_t v) {
        if (v == 0) return {};
        const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        const int shift = std::countl_zero(magnitude);  // exact: every int64_t fits in 64 bits
        return FromBits(static_cast<uint16_t>((v < 0 ? SignBit : 0) | (Bias + 63 - shift)), magnitude << shift);
    }

    // A normal number: the exponent neither 0 nor all ones, the leading bit set.
    static VELTANY_INLINE bool Normal(SoftExtended x) {
        return static_cast<uint32_t>(x.se_ & MaxBiased) - 1 < MaxBiased - 1 && (x.m_ & Lead);
    }
    static VELTANY_INLINE bool Zero(SoftExtended x) { return (x.se_ & MaxBiased) == 0 && x.m_ == 0; }
    // Zero, subnormal or normal, each in the x87's own form.
    static VELTANY_INLINE bool Ordinary(SoftExtended x) {
        const uint32_t biased = x.se_ & MaxBiased;
        return biased != MaxBiased && static_cast<bool>(x.m_ & Lead) == (biased != 0);
    }

    // m with what lies below it (rest, a word of which the top bit is the half) rounded to nearest,
    // ties to even, into the normal range: false where it is not.
    static VELTANY_INLINE bool Finish(uint16_t sign, int32_t biased, uint64_t m, uint64_t rest, SoftExtended& r) {
        if (rest > Half || (rest == Half && (m & 1))) {
            if (++m == 0) {  // carried out of the 64 bits
                m = Lead;
                ++biased;
            }
        }
        if (biased < 1 || biased >= MaxBiased) return false;
        r = FromBits(static_cast<uint16_t>(sign | biased), m);
        return true;
    }

    // The exact m:rest rounded (by Finish), and what was lost: rest, or rest − 2^64 where it
    // rounded up, the other sign's.
    static VELTANY_INLINE bool Split(uint16_t sign, int32_t biased, uint64_t m, uint64_t rest, SoftExtended& rounded,
                                     SoftExtended& error) {
        const bool up = rest > Half || (rest == Half && (m & 1));
        if (!Finish(sign, biased, m, rest, rounded)) return false;
        const uint64_t lost = up ? 0 - rest : rest;
        if (lost == 0) {
            error = {};
            return true;
        }
        const int shift = std::countl_zero(lost);
        const int32_t lostBiased = biased - 64 - shift;
        if (lostBiased < 1) return false;
        error = FromBits(static_cast<uint16_t>((up ? sign ^ SignBit : sign) | lostBiased), lost << shift);
        return true;
    }

    // a + b, or a − b with flip the sign bit: both normal, on 64-bit words with a word below.
    static VELTANY_INLINE bool Sum(SoftExtended a, SoftExtended b, uint16_t flip, SoftExtended& r) {
        if (!Normal(a) || !Normal(b)) {
            // A normal number and a zero: the number, exact.
            if (Normal(a) && Zero(b)) {
                r = a;
                return true;
            }
            if (Zero(a) && Normal(b)) {
                r = FromBits(b.se_ ^ flip, b.m_);
                return true;
            }
            return false;
        }
        int32_t ea = a.se_ & MaxBiased, eb = b.se_ & MaxBiased;
        uint16_t sa = a.se_ & SignBit, sb = (b.se_ ^ flip) & SignBit;
        uint64_t ma = a.m_, mb = b.m_;
        if (ea < eb || (ea == eb && ma < mb)) {  // a the larger in magnitude
            std::swap(ea, eb);
            std::swap(sa, sb);
            std::swap(ma, mb);
        }
        // b at a's scale: bh the word beside a's significand, bl the word below, its last bit
        // sticky for all that falls out beyond it.
        const auto d = static_cast<uint32_t>(ea - eb);
        uint64_t bh = 0, bl = 0;
        if (d == 0) {
            bh = mb;
        } else if (d < 64) {
            bh = mb >> d;
            bl = mb << (64 - d);
        } else if (d == 64) {
            bl = mb;
        } else if (d < 128) {
            bl = (mb >> (d - 64)) | ((mb << (128 - d)) != 0);
        } else {
            bl = 1;
        }
        uint64_t m, rest;
        if (sa == sb) {
            m = ma + bh;
            rest = bl;
            if (m < ma) {  // a carry out of the top: one place down, the bit that leaves kept sticky
                rest = (m << 63) | (bl >> 1) | (bl & 1);
                m = (m >> 1) | Lead;
                ++ea;
            }
        } else {
            rest = 0 - bl;
            m = ma - bh - (bl != 0);
            if (!(m & Lead)) {
                if (m >> 62) {  // one place lost
                    m = (m << 1) | (rest >> 63);
                    rest <<= 1;
                    --ea;
                } else {  // b within a place of a: the difference is exact
                    if (m == 0 && rest == 0) {
                        r = {};  // x − x is +0
                        return true;
                    }
                    const int shift = m ? std::countl_zero(m) : 64 + std::countl_zero(rest);
                    m = shift < 64 ? (m << shift) | (rest >> (64 - shift)) : rest << (shift - 64);
                    rest = 0;
                    ea -= shift;
                }
            }
        }
        return Finish(sa, ea, m, rest, r);
    }

    // a × b, both normal: the product's leading bit at 127 or 126, one shift, one rounding.
    static VELTANY_INLINE bool Product(SoftExtended a, SoftExtended b, SoftExtended& r) {
        if (!Normal(a) || !Normal(b)) {
            if ((Normal(a) && Zero(b)) || (Zero(a) && Normal(b))) {  // a zero of the two signs' product
                r = FromBits((a.se_ ^ b.se_) & SignBit, 0);
                return true;
            }
            return false;
        }
        const wide::Pair p = wide::Multiply(a.m_, b.m_);
        int32_t biased = static_cast<int32_t>(a.se_ & MaxBiased) + static_cast<int32_t>(b.se_ & MaxBiased) - Bias;
        uint64_t m = p.hi, rest = p.lo;
        if (m & Lead) {
            ++biased;
        } else {
            m = (m << 1) | (rest >> 63);
            rest <<= 1;
        }
        if (biased < 1) return false;  // a subnormal result rounds at another place
        return Finish((a.se_ ^ b.se_) & SignBit, biased, m, rest, r);
    }

    // a ÷ b, both normal: 64 or 65 bits of quotient by one 128 ÷ 64 division, the remainder sticky.
    static VELTANY_INLINE bool Quotient(SoftExtended a, SoftExtended b, SoftExtended& r) {
        if (!Normal(a) || !Normal(b)) return false;
        int32_t biased = static_cast<int32_t>(a.se_ & MaxBiased) - static_cast<int32_t>(b.se_ & MaxBiased) + Bias;
        uint64_t m, rest;
        if (a.m_ >= b.m_) {  // 1, then 64 bits: the last of them the half
            const wide::Quotient q = wide::Divide(a.m_ - b.m_, 0, b.m_);
            m = Lead | (q.q >> 1);
            rest = (q.q << 63) | (q.r != 0);
        } else {
            const wide::Quotient q = wide::Divide(a.m_, 0, b.m_);
            m = q.q;
            // The remainder against half the divisor: above, at or below the half.
            rest = q.r > b.m_ - q.r ? Half | 1 : q.r == b.m_ - q.r ? Half : (q.r != 0);
            --biased;
        }
        if (biased < 1) return false;
        return Finish((a.se_ ^ b.se_) & SignBit, biased, m, rest, r);
    }

    uint16_t se_ = 0;
    uint64_t m_ = 0;
};

}  // namespace veltany
