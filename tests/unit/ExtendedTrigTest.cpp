// The program's own cosine and sine against the true values (quadruple precision, 113 bits):
// rounded from a value well within a hundredth of an ulp of the truth at every angle below 2^41
// (the motion rules' included, where the x87 instructions lose digits), so at most half an ulp
// and a little off.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdint>

#include "Lcg.h"
#include "animation/number/ExtendedTrig.h"

namespace veltany {
namespace {

// How far got lies from the true value, in units of the last place of the true value rounded.
double UlpsOff(long double got, __float128 truth) {
    int e = 0;
    frexpl(static_cast<long double>(truth), &e);
    return static_cast<double>((static_cast<__float128>(got) - truth) / static_cast<__float128>(ldexpl(1.0L, e - 64)));
}

TEST(ExtendedTrig, ExactWhereTheAnswerIsExact) {
    EXPECT_EQ(ExtendedCos(0.0L), 1.0L);
    EXPECT_EQ(ExtendedSin(0.0L), 0.0L);
    EXPECT_EQ(ExtendedSin(-0.0L), 0.0L);
    const long double tiny = 0x1p-40L;  // sin x = x and cos x = 1 to the last bit
    EXPECT_EQ(ExtendedSin(tiny), tiny);
    EXPECT_EQ(ExtendedCos(tiny), 1.0L);
}

TEST(ExtendedTrig, WithinAnUlpOfTheTrueValueOverTheMotionRulesAngles) {
    struct Range {
        long double from, to;
        const char* what;
    };
    const Range ranges[] = {
        {-0.8L, 0.8L, "the first octants, no reduction"},
        {20000.0L, 20626.5L, "phases near 360 and below: the plain angles"},
        {-433000.0L, 20627.0L, "phases divided by F x 0.9999: large negative angles"},
        {1e9L, 3e9L, "far beyond what the rules make"},
        {1e11L, 2.1e12L, "up to 2^41, the whole-number reduction's reach"},
    };
    Lcg g{7};
    for (const Range& r : ranges) {
        double worst = 0;
        for (int i = 0; i < 200000; ++i) {
            const long double a = r.from + (r.to - r.from) * (g.Next(2147483647) / 2147483647.0L);
            worst = std::fmax(worst, std::fabs(UlpsOff(ExtendedCos(a), cosq(a))));
            worst = std::fmax(worst, std::fabs(UlpsOff(ExtendedSin(a), sinq(a))));
        }
        EXPECT_LT(worst, 0.51) << r.what;
    }
}

TEST(ExtendedTrig, NearMultiplesOfAQuarterTurnTheSmallResultKeepsItsDigits) {
    // Long doubles next to k × pi/2: the reduction must not cancel away what is left.
    for (int k = -270000; k <= 13200; k += 997) {
        const __float128 exact = k * (acosq(-1) / 2);
        long double a = static_cast<long double>(exact);
        for (int i = 0; i < 3; ++i) a = nextafterl(a, -INFINITY);
        for (int step = -3; step <= 3; ++step, a = nextafterl(a, INFINITY)) {
            EXPECT_LT(std::fabs(UlpsOff(ExtendedCos(a), cosq(a))), 0.51) << "k " << k << " step " << step;
            EXPECT_LT(std::fabs(UlpsOff(ExtendedSin(a), sinq(a))), 0.51) << "k " << k << " step " << step;
        }
    }
}

}  // namespace
}  // namespace veltany
