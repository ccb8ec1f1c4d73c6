// The software extended type against the x87 on the hard operands: ties at every rounding place,
// carries out of the top bit, subnormals and the edge of the normal range, cancellation, overflow,
// infinities, zeros, NaNs with payloads, the forms the x87 refuses, and random bits. Every result
// bit for bit, NaNs included: +, −, ×, ÷, the comparisons, the conversions. Seeded, and bounded
// to a few seconds. Only where the hardware type is the x87's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "animation/number/SoftExtended.h"
#include "animation/number/Wide.h"
#include "StoredBits.h"

namespace {

using veltany::SoftExtended;

constexpr bool X87 = std::numeric_limits<long double>::digits == 64;

using veltany::testing::Hard;
using veltany::testing::Of;
using veltany::testing::Soft;
using veltany::testing::Stored;

std::string Show(Stored s) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", s.se, static_cast<unsigned long long>(s.m));
    return text;
}

uint64_t Bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The x87's own conversion to a 64-bit integer, toward zero (its answer outside the range too).
int64_t HardInt64(long double x) {
#if defined(__x86_64__) || defined(__i386__)
    int64_t r;
    __asm__("fldt %1\n\tfisttpll %0" : "=m"(r) : "m"(x));
    return r;
#else
    return static_cast<int64_t>(x);
#endif
}

class Generator {
public:
    explicit Generator(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        state_ += 0x9e3779b97f4a7c15ull;  // splitmix64
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int Pick(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    uint16_t Sign() { return Pick(2) ? 0x8000 : 0; }
    // A significand with its leading bit and only a few others: products and sums of these are
    // exact or land on ties.
    uint64_t Sparse() {
        uint64_t m = 1ull << 63;
        for (int k = Pick(4); k > 0; --k) m |= 1ull << Pick(63);
        return m;
    }
    uint64_t Significand() { return Pick(3) == 0 ? Sparse() : Pick(8) == 0 ? ~0ull - (Next() & 7) : Next() | 1ull << 63; }

    Stored Operand() {
        switch (Pick(12)) {
            case 0: return {static_cast<uint16_t>(Next()), Next()};  // random bits: any form at all
            case 1: return {static_cast<uint16_t>(Sign() | (1 + Pick(80))), Significand()};  // near the subnormals
            case 2: return {Sign(), Next() >> Pick(64)};                                     // subnormal or zero
            case 3: return {static_cast<uint16_t>(Sign() | (0x7ffe - Pick(80))), Significand()};  // near overflow
            case 4: {                                                                         // an edge
                const Stored edges[] = {{0, 0},
                                        {0x8000, 0},
                                        {0x7fff, 1ull << 63},
                                        {0xffff, 1ull << 63},
                                        {0x7fff, 0xc000000000000000},
                                        {0xffff, 0xc000000000000000},
                                        {static_cast<uint16_t>(Sign() | 0x7fff), 0xc000000000000000 | (Next() >> 2)},  // quiet
                                        {static_cast<uint16_t>(Sign() | 0x7fff), 1ull << 63 | (Next() >> 2 | 1)},  // signalling
                                        {static_cast<uint16_t>(Sign() | 0x7fff), Next() >> 1},      // pseudo-NaN or -∞
                                        {static_cast<uint16_t>(Sign() | (1 + Pick(0x7ffe))), Next() >> 1},  // unnormal
                                        {Sign(), 1ull << 63 | Next()},                           // pseudo-denormal
                                        {static_cast<uint16_t>(Sign() | 1), 1ull << 63},
                                        {0, 1},
                                        {0x7ffe, ~0ull},
                                        {0xfffe, ~0ull},
                                        {static_cast<uint16_t>(Sign() | 0x3fff), 1ull << 63}};
                return edges[Pick(16)];
            }
            default: return {static_cast<uint16_t>(Sign() | (0x3fff - 40 + Pick(80))), Significand()};
        }
    }

    // A second operand made hard for the first: the same scale shifted by d places with its bits
    // below the first's last place at a tie, just above or just below it; or within a few units
    // of it (cancellation); or a product or quotient that lands near a tie.
    Stored Partner(Stored a) {
        const int ea = a.se & 0x7fff;
        if (ea == 0 || ea == 0x7fff || !(a.m >> 63)) return Operand();
        const uint16_t sign = Pick(2) ? (a.se & 0x8000) : static_cast<uint16_t>((a.se & 0x8000) ^ 0x8000);
        switch (Pick(4)) {
            case 0: {  // ties at every place: d places down, the bits that fall out 100…0 (± 1)
                const int d = 1 + Pick(68);
                const int eb = ea - d;
                if (eb < 1) return Operand();
                uint64_t m = Next() | 1ull << 63;
                if (d < 64) {
                    m = (m >> d << d) | (1ull << (d - 1));
                } else {  // the half itself, or a unit of b's last place above it
                    m = (1ull << 63) + (Next() & 3);
                }
                m += static_cast<uint64_t>(Pick(3) - 1) * (d < 64 ? 1 : 0);
                return {static_cast<uint16_t>(sign | eb), m | 1ull << 63};
            }
            case 1: {  // a few units of the last place apart, or a place below: cancellation
                const int eb = ea - Pick(2);
                if (eb < 1) return Operand();
                return {static_cast<uint16_t>(sign | eb), (a.m + (Next() & 15) - 8) | 1ull << 63};
            }
            case 2:  // both near the top of the significand: carries out of the top bit
                return {static_cast<uint16_t>(sign | (ea - Pick(3))), ~0ull - (Next() & 0xff)};
            default:  // a sparse factor: the product's bits below its last place a tie, or none
                return {static_cast<uint16_t>(sign | (0x3fff - 20 + Pick(40))), Sparse()};
        }
    }

private:
    uint64_t state_;
};

void ExpectSame(const char* what, Stored a, Stored b, Stored hard, Stored soft) {
    ASSERT_EQ(Show(hard), Show(soft)) << Show(a) << " " << what << " " << Show(b);
}

TEST(SoftExtendedPairs, EveryResultIsTheX87sBitForBit) {
    if (!X87) GTEST_SKIP() << "the hardware type here is not the x87's";
    Generator g(20270102);
    for (int i = 0; i < 1'500'000; ++i) {
        const Stored a = g.Operand();
        const Stored b = g.Pick(2) ? g.Partner(a) : g.Operand();
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            const long double hx = Hard(x), hy = Hard(y);
            const SoftExtended sx = Soft(x), sy = Soft(y);
            ExpectSame("+", x, y, Of(hx + hy), Of(sx + sy));
            ExpectSame("-", x, y, Of(hx - hy), Of(sx - sy));
            ExpectSame("*", x, y, Of(hx * hy), Of(sx * sy));
            ExpectSame("/", x, y, Of(hx / hy), Of(sx / sy));
            ASSERT_EQ(hx == hy, sx == sy) << Show(x) << " == " << Show(y);
            ASSERT_EQ(hx != hy, sx != sy) << Show(x) << " != " << Show(y);
            ASSERT_EQ(hx < hy, sx < sy) << Show(x) << " < " << Show(y);
            ASSERT_EQ(hx <= hy, sx <= sy) << Show(x) << " <= " << Show(y);
            ASSERT_EQ(hx > hy, sx > sy) << Show(x) << " > " << Show(y);
            ASSERT_EQ(hx >= hy, sx >= sy) << Show(x) << " >= " << Show(y);
            if (testing::Test::HasFatalFailure()) return;
        }
        ASSERT_EQ(Show(Of(-Hard(a))), Show(Of(-Soft(a))));
        ASSERT_EQ(Bits(static_cast<double>(Hard(a))), Bits(static_cast<double>(Soft(a)))) << Show(a) << " to double";
        ASSERT_EQ(HardInt64(Hard(a)), static_cast<int64_t>(Soft(a))) << Show(a) << " to int64_t";
    }
}

TEST(SoftExtendedPairs, ConversionsFromDoubleAndWholeNumbersAreTheX87s) {
    if (!X87) GTEST_SKIP() << "the hardware type here is not the x87's";
    Generator g(11);
    for (int i = 0; i < 1'000'000; ++i) {
        const uint64_t bits = g.Next() >> (g.Pick(4) == 0 ? g.Pick(64) : 0);
        double d;
        std::memcpy(&d, &bits, sizeof d);  // every kind: subnormals, infinities, NaN payloads
        ASSERT_EQ(Show(Of(static_cast<long double>(d))), Show(Of(SoftExtended(d)))) << std::hex << bits;
        const auto n = static_cast<int64_t>(g.Next()) >> g.Pick(64);
        ASSERT_EQ(Show(Of(static_cast<long double>(n))), Show(Of(SoftExtended(n)))) << n;
        const auto k = static_cast<int32_t>(n);
        ASSERT_EQ(Show(Of(static_cast<long double>(k))), Show(Of(SoftExtended(k)))) << k;
        // Whole numbers around 2^63, each side, to int64_t and back.
        const Stored w{static_cast<uint16_t>(g.Sign() | (0x3fff + 60 + g.Pick(6))), g.Next() | 1ull << 63};
        ASSERT_EQ(HardInt64(Hard(w)), static_cast<int64_t>(Soft(w))) << Show(w);
    }
}

// The error-free transformations the cosine and sine take in one step give the bits of the x87's
// step-by-step two-sum, fast two-sum and Dekker's square, wherever they answer.
TEST(SoftExtendedPairs, ExactSumsAndSquaresAreTheX87sSteps) {
    if (!X87) GTEST_SKIP() << "the hardware type here is not the x87's";
    Generator g(314159);
    int answered = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const Stored a = g.Operand();
        const Stored b = g.Pick(2) ? g.Partner(a) : g.Operand();
        const long double x = Hard(a), y = Hard(b);
        SoftExtended hi, lo;
        if (SoftExtended::ExactSum(Soft(a), Soft(b), hi, lo)) {
            const long double s = x + y, bb = s - x, err = (x - (s - bb)) + (y - bb);
            ASSERT_EQ(Show(Of(s)) + " " + Show(Of(err)), Show(Of(hi)) + " " + Show(Of(lo))) << Show(a) << " two-sum " << Show(b);
            ++answered;
        }
        if (SoftExtended::ExactFastSum(Soft(a), Soft(b), hi, lo)) {
            const long double s = x + y, err = y - (s - x);
            ASSERT_EQ(Show(Of(s)) + " " + Show(Of(err)), Show(Of(hi)) + " " + Show(Of(lo))) << Show(a) << " fast two-sum " << Show(b);
        }
        if (SoftExtended::ExactSquare(Soft(a), hi, lo)) {
            const long double c = 4294967297.0L * x, high = c - (c - x), low = x - high, p = x * x;
            const long double err = ((high * high - p) + 2 * high * low) + low * low;
            ASSERT_EQ(Show(Of(p)) + " " + Show(Of(err)), Show(Of(hi)) + " " + Show(Of(lo))) << Show(a) << " squared";
        }
    }
    EXPECT_GT(answered, 100'000);
}

// The portable halves of the 64-bit pairs (WebAssembly's, i386's) against the CPU's 128 bits.
TEST(SoftExtendedPairs, ThePortableWideArithmeticIsExact) {
#if defined(__SIZEOF_INT128__)
    Generator g(5);
    __extension__ typedef unsigned __int128 u128;
    for (int i = 0; i < 1'000'000; ++i) {
        const uint64_t a = g.Next() >> g.Pick(64), b = g.Next() >> g.Pick(64);
        const veltany::wide::Pair p = veltany::wide::MultiplyByHalves(a, b);
        ASSERT_EQ((static_cast<u128>(p.hi) << 64 | p.lo), static_cast<u128>(a) * b) << a << " × " << b;
        const uint64_t divisor = g.Next() | 1ull << 63 | (g.Pick(4) == 0 ? ~0ull >> g.Pick(64) : 0);
        const uint64_t high = g.Pick(4) == 0 ? divisor - 1 - (g.Next() & 3) : g.Next() % divisor;
        const uint64_t low = g.Pick(4) == 0 ? 0 : g.Next();
        const veltany::wide::Quotient q = veltany::wide::DivideByDigits(high, low, divisor);
        const u128 n = static_cast<u128>(high) << 64 | low;
        ASSERT_EQ(q.q, static_cast<uint64_t>(n / divisor)) << high << ":" << low << " ÷ " << divisor;
        ASSERT_EQ(q.r, static_cast<uint64_t>(n % divisor)) << high << ":" << low << " ÷ " << divisor;
    }
#else
    GTEST_SKIP() << "no 128-bit integer here to check against";
#endif
}

}  // namespace
