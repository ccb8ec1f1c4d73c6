// The software extended type against the x87's, bit for bit, over millions of operations with
// operands like the motion rules' (phases, angles, values near 1, ties) and the edges
// (subnormals, infinities, NaN, zeros, overflow). Only where the hardware type is the x87's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "animation/number/Extended.h"
#include "animation/number/ExtendedTrig.h"
#include "animation/number/Round.h"
#include "StoredBits.h"

namespace {

using veltany::SoftExtended;

// The x87 format has a 64-bit significand, where a long double that is a plain double has 53 bits
// and a quadruple one 113. Without it there is no hardware reference, and the tests skip.
constexpr bool X87 = std::numeric_limits<long double>::digits == 64;

using veltany::testing::Hard;
using veltany::testing::Of;
using veltany::testing::Soft;
using veltany::testing::Stored;

// Two results agree: the same bits, NaNs too (the x87's default NaN has its sign set, and a NaN
// operand's payload is kept).
bool Agree(Stored a, Stored b) { return a == b; }

// Gives the same sequence for the same seed, so a failing operand pair comes up again on the next
// run.
class Operands {
public:
    explicit Operands(uint64_t seed) : state_(seed) {}
    // The low bits of a power-of-two congruential generator repeat after short periods, and Pick
    // takes a remainder that depends on them. The shifts and the multiplication mix high bits
    // down; the state itself advances unmixed.
    uint64_t Bits() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        uint64_t x = state_;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        return x ^ (x >> 29);
    }
    int Pick(int n) { return static_cast<int>(Bits() % static_cast<uint64_t>(n)); }

    // An operand of one of the rules' kinds, or an edge.
    Stored Next() {
        // Picks 8 and 9 both fall to the default, so values within a few powers of two of 1 come
        // twice as often as each other kind.
        switch (Pick(10)) {
            case 0: return Of(static_cast<long double>(static_cast<double>(Bits() % 360000000) / 1e6));  // a phase
            case 1: return Of(static_cast<long double>(Bits() % 30000) + Fraction());                    // an angle
            case 2: return Of(1.0L + Fraction() * 1e-4L * (Pick(2) ? 1 : -1));                          // near 1
            case 3: return Normal(0x3fff - 70 + Pick(140));
            case 4: return Normal(1 + Pick(70));                    // near the subnormals
            case 5: return {static_cast<uint16_t>(Sign()), Bits() >> (1 + Pick(63))};  // a subnormal
            case 6: return Normal(0x7ffe - Pick(70));               // near overflow
            case 7: {                                               // an edge
                // Both zeros, both infinities, a NaN, 1 and -1, then the smallest subnormal, the
                // largest finite value and the largest subnormal. Pick(10) below must match the
                // number of entries.
                const Stored edges[] = {{0, 0}, {0x8000, 0}, {0x7fff, 1ull << 63}, {0xffff, 1ull << 63},
                                        {0x7fff, 0xc000000000000000}, {0x3fff, 1ull << 63}, {0xbfff, 1ull << 63},
                                        {0, 1}, {0x7ffe, ~0ull}, {0, ~0ull >> 1}};
                return edges[Pick(10)];
            }
            default: return Normal(0x3fff - 4 + Pick(8));
        }
    }
    // A second operand half a unit of the first's last place away (or a few units), for ties.
    Stored Near(Stored a) {
        // The last place of a is worth 2^-63 of its leading bit, so 64 less in the exponent is
        // half of it. Beside 1.0 that gives 2^-64 when the significand is a bare leading 1: an
        // exact tie, which rounds to even. Random lower bits land just past the tie.
        const int e = (a.se & 0x7fff) - 64 - Pick(3);
        // No normal number is that small, or a is infinite or a NaN: any operand will do.
        if (e < 1 || (a.se & 0x7fff) == 0x7fff) return Next();
        return {static_cast<uint16_t>(Sign() | e), (1ull << 63) | (Pick(2) ? 0 : Bits() >> 1)};
    }

private:
    long double Fraction() { return static_cast<long double>(Bits() >> 11) / 9007199254740992.0L; }
    int Sign() { return Pick(2) ? 0x8000 : 0; }
    // The leading bit must be set, since the x87 treats a nonzero exponent without it as an
    // invalid operand. e has to stay within 1 to 0x7ffe.
    Stored Normal(int e) { return {static_cast<uint16_t>(Sign() | e), Bits() | (1ull << 63)}; }
    uint64_t state_;
};

}  // namespace

TEST(ExtendedType, TheSoftwareTypeIsTheX87sBitForBit) {
    if (!X87) GTEST_SKIP() << "the hardware type here is not the x87's";
    veltany::EnsureExtendedPrecision();
    Operands g(20261225);
    for (int i = 0; i < 2'000'000; ++i) {
        const Stored a = g.Next();
        const Stored b = g.Pick(4) == 0 ? g.Near(a) : g.Next();
        const long double x = Hard(a), y = Hard(b);
        const SoftExtended p = Soft(a), q = Soft(b);
        const struct {
            const char* op;
            Stored hard, soft;
        } results[] = {{"+", Of(x + y), Of(p + q)}, {"-", Of(x - y), Of(p - q)},
                       {"*", Of(x * y), Of(p * q)}, {"/", Of(x / y), Of(p / q)}};
        for (const auto& r : results) {
            ASSERT_TRUE(Agree(r.hard, r.soft)) << std::hex << a.se << ":" << a.m << " " << r.op << " " << b.se << ":"
                                               << b.m << " gives " << r.hard.se << ":" << r.hard.m << ", ours "
                                               << r.soft.se << ":" << r.soft.m;
        }
        ASSERT_EQ(x == y, p == q) << std::hex << a.se << ":" << a.m << " == " << b.se << ":" << b.m;
        ASSERT_EQ(x < y, p < q) << std::hex << a.se << ":" << a.m << " < " << b.se << ":" << b.m;
        ASSERT_EQ(x <= y, p <= q) << std::hex << a.se << ":" << a.m << " <= " << b.se << ":" << b.m;
        ASSERT_EQ(x > y, p > q);
        ASSERT_EQ(x >= y, p >= q);
        const double hd = static_cast<double>(x), sd = static_cast<double>(p);
        ASSERT_TRUE(std::memcmp(&hd, &sd, sizeof hd) == 0)
            << std::hex << a.se << ":" << a.m << " to double";
    }
}

TEST(ExtendedType, ConversionsAndRoundingAreTheX87s) {
    if (!X87) GTEST_SKIP() << "the hardware type here is not the x87's";
    Operands g(7);
    for (int i = 0; i < 1'000'000; ++i) {
        const uint64_t bits = g.Bits();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);  // every double, subnormals and NaNs among them
        ASSERT_TRUE(Agree(Of(static_cast<long double>(d)), Of(SoftExtended(d)))) << d;
        // Every 32-bit and 64-bit integer fits a 64-bit significand exactly, so these conversions
        // may not round, and the way back must return the same number.
        const auto n = static_cast<int32_t>(bits >> 32);
        ASSERT_EQ(Of(static_cast<long double>(n)), Of(SoftExtended(n)));
        const auto wide = static_cast<int64_t>(bits);
        ASSERT_EQ(Of(static_cast<long double>(wide)), Of(SoftExtended(wide)));
        ASSERT_EQ(static_cast<int64_t>(static_cast<long double>(wide)), static_cast<int64_t>(SoftExtended(wide)));
        // Rounding to a whole number, halves to even, and the x87's answer outside int32_t.
        const long double v = static_cast<long double>(n) / 4 + (g.Pick(2) ? 0.5L : 0);
        // Quarters make plenty of halves: n = 10 gives 2.5, which goes to 2, and n = 6 gives 1.5,
        // which also goes to 2.
        const int32_t expected = std::fabs(std::rintl(v)) < 2147483648.0L ? static_cast<int32_t>(std::rintl(v))
                                                                           : INT32_MIN;
        ASSERT_EQ(veltany::Round(v), expected) << static_cast<double>(v);
        const Stored s = Of(v);
        const SoftExtended w = Soft(s);
        // This is 1.5 x 2^63, where neighbouring values are 1 apart. Adding it rounds w to a whole
        // number, halves to even, and subtracting it leaves that number. The factor 1.5 keeps the
        // sum in the same power of two for negative w.
        const SoftExtended shift = SoftExtended::FromBits(0x403e, 0xc000000000000000);
        ASSERT_EQ(Of((v + 0x1.8p63L) - 0x1.8p63L), Of((w + shift) - shift));
    }
    // The limits apply after rounding: 2147483647.4 still fits, while 2147483647.5 goes to the
    // even 2147483648 and does not. The condition also keeps the cast to values int32_t can hold,
    // as any other is undefined in C++.
    for (const double d : {2147483647.4, 2147483647.5, -2147483648.5, -2147483648.4, 1e300, -1e300})
        EXPECT_EQ(veltany::Round(d), std::fabs(std::rint(d)) <= 2147483647.0 || std::rint(d) == -2147483648.0
                                         ? static_cast<int32_t>(std::rint(d))
                                         : INT32_MIN)
            << d;
    EXPECT_EQ(veltany::Round(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
}

// The cosine and sine give the hardware's bits in the software type: at the angles the rules
// make (the whole-number arithmetic, reached through each type's stored form), and beyond 2^41,
// at infinity and at no number, where every step is taken in the type itself.
TEST(ExtendedType, TheTrigonometryIsTheSameInBothTypes) {
    if (!X87) GTEST_SKIP() << "the hardware type here is not the x87's";
    Operands g(42);
    const auto check = [](long double angle) {
        const Stored hard[] = {Of(veltany::ExtendedCos(angle)), Of(veltany::ExtendedSin(angle))};
        const SoftExtended soft = Soft(Of(angle));
        const Stored ours[] = {Of(veltany::SoftCos(soft)), Of(veltany::SoftSin(soft))};
        return hard[0] == ours[0] && hard[1] == ours[1];
    };
    for (int i = 0; i < 200'000; ++i) {
        const long double angle = static_cast<long double>(g.Bits() % 3'000'000'000ull) / 100000 +
                                  static_cast<long double>(g.Bits() >> 11) / 9007199254740992.0L;
        ASSERT_TRUE(check(angle)) << static_cast<double>(angle);
        // The same significand at a power of two from 2^39 to 2^70: both sides of 2^41.
        const long double far = std::ldexp(static_cast<long double>(g.Bits() | (1ull << 63)), -24 + g.Pick(32));
        ASSERT_TRUE(check(g.Pick(2) ? far : -far)) << static_cast<double>(far);
    }
    for (const Stored edge : {Stored{0x7fff, 1ull << 63}, Stored{0xffff, 1ull << 63}, Stored{0x7fff, 0xc000000000000001},
                              Stored{0xffff, 0xc000000000000000}, Stored{0x4040, 0x4000000000000000}, Stored{0, 1},
                              Stored{0x8000, 0}, Stored{0x3fbe, 1ull << 63}}) {
        EXPECT_TRUE(check(Hard(edge))) << std::hex << edge.se << ' ' << edge.m;
    }
}
