/*
 * Checks the whole-pixel step that Displacement returns for a mode, a pattern with its countdown,
 * an axis and a phase. Expected steps come from quadruple-precision cosine and sine and from
 * ratios drawn with an Lcg started at the same seed, then rounded to an integer as nearbyintl
 * does, halves to even. The generator's seed is global, so it is set again before a call whose
 * draws matter.
 */
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>

#include "Lcg.h"
#include "animation/MotionRules.h"
#include "animation/Random.h"

using veltany::Axis;
using veltany::Displacement;
using veltany::PatternInUse;

namespace {

constexpr long double TwoPi = 6.283185307179586477L;

// Equals 360 × (360 - u) / 2π, taken as radians. At u = 360 both terms are the same quotient, so
// the difference is exactly 0. Lowering the phase by 1 adds about 57.3 to the angle.
long double Angle(long double u) { return (129600.0L / TwoPi) - (u * 360.0L) / TwoPi; }
// The true cosine and sine (quadruple precision) rounded to the extended type: no C library's.
long double Cx(long double u) { return static_cast<long double>(cosq(Angle(u))); }
long double Sy(long double u) { return static_cast<long double>(sinq(Angle(u))); }

// The phase whose angle is a, in the loop's first turn.
long double PhaseFor(long double a) { return 360.0L - a * TwoPi / 360.0L; }

// A ratio F predicted with the test's own generator, numerator first.
long double f(Lcg& g) {
    // Drawn in a statement of its own because C++ does not fix which operand of a division is
    // evaluated first. The ratio runs from 1/21 to 11.
    const long double num = g.Next(11) + 1;
    return num / (g.Next(21) + 1);
}

// Throws the step away and counts its draws by how far the seed moved from 99.
int DrawsOf(int32_t rm, double p, Axis axis, double v, double T = 15000) {
    veltany::SetRandSeed(99);
    Displacement(rm, PatternInUse{p, T}, axis, v);
    return DrawsBetween(99, veltany::RandSeed());
}

}  // namespace

TEST(MotionRules, EveryCellDrawsItsRatiosAndNoMore) {
    // Draws per axis: each F and each G is two draws.
    const int expected[5][4] = {{0, 0, 0, 0}, {4, 2, 4, 2}, {2, 0, 4, 0}, {4, 2, 6, 2}, {2, 2, 2, 2}};
    for (int rm = 0; rm <= 4; ++rm) {
        for (int p = 0; p <= 3; ++p) {
            for (Axis axis : {Axis::X, Axis::Y}) {
                EXPECT_EQ(DrawsOf(rm, p, axis, 250.5), expected[rm][p]) << "mode " << rm << " pattern " << p;
            }
        }
    }
    for (int rm : {-1, 5, 7, 2147483647}) EXPECT_EQ(DrawsOf(rm, 1, Axis::X, 250.5), 0) << rm;
}

TEST(MotionRules, ModeOutsideTheTableDoesNotMove) {
    for (int rm : {-3, 5, 9}) {
        EXPECT_EQ(Displacement(rm, {0, 10000}, Axis::X, 360), 0);
        EXPECT_EQ(Displacement(rm, {3, 10000}, Axis::Y, 360), 0);
    }
}

TEST(MotionRules, APhaseOfExactly360IsAnAngleOfExactly0) {
    // cos 0 = 1 and sin 0 = 0 exactly: 1.5 rounds to 2 and 2 × 1 is 2.
    EXPECT_EQ(Displacement(0, {3, 0}, Axis::X, 360), 2);
    EXPECT_EQ(Displacement(0, {3, 0}, Axis::Y, 360), 0);
    EXPECT_EQ(Displacement(0, {1, 0}, Axis::X, 360), 2);
    EXPECT_EQ(Displacement(0, {1, 0}, Axis::Y, 360), 0);
}

TEST(MotionRules, ModeZeroPatternOneSwitchesAtOneThird) {
    // The step is 1.5 × cos rounded, which passes 0.5 where the cosine passes 1/3. A larger angle
    // has the smaller cosine, so adding to the angle gives the lower side.
    const long double third = acosl(1.0L / 3.0L);
    const double below = static_cast<double>(PhaseFor(third + 1e-6L));  // cos just under 1/3
    const double above = static_cast<double>(PhaseFor(third - 1e-6L));  // cos just over 1/3
    // Makes sure that rounding the phase to double has not carried it across the threshold.
    ASSERT_LT(Cx(below), 1.0L / 3.0L);
    ASSERT_GT(Cx(above), 1.0L / 3.0L);
    EXPECT_EQ(Displacement(0, {1, 0}, Axis::X, below), 0);
    EXPECT_EQ(Displacement(0, {1, 0}, Axis::X, above), 1);
    // Just short of a full cosine, 1.5 × c stays under 1.5 and rounds to 1.
    EXPECT_EQ(Displacement(0, {1, 0}, Axis::X, static_cast<double>(PhaseFor(1e-4L))), 1);
    // Half a turn gives a cosine of -1, and -1.5 rounds to the even -2. The cosine is so flat
    // there that the phase's rounding to double does not change it.
    EXPECT_EQ(Displacement(0, {1, 0}, Axis::X, static_cast<double>(PhaseFor(TwoPi * 0.5L))), -2);
}

TEST(MotionRules, ModeZeroTwoTermCellsUseTheirDivisors) {
    // The divisors matter although they are near 1: 100 / 0.9999 is about 100.01, which turns the
    // angle by some 0.57 radians.
    for (double v : {100.0, 123.456, 250.0, 359.9}) {
        EXPECT_EQ(Displacement(0, {0, 0}, Axis::X, v), static_cast<int>(nearbyintl(Cx(v) + Cx(v / 0.9999L))));
        EXPECT_EQ(Displacement(0, {2, 0}, Axis::Y, v),
                  static_cast<int>(nearbyintl(Sy(v / 1.0001L) + Sy(v / 0.99999L))));
    }
}

TEST(MotionRules, RatiosAreDrawnNumeratorFirstAndLeftTermFirst) {
    const double v = 211.75;
    struct Case {
        int rm;
        double p;
        Axis axis;
        long double (*expected)(Lcg&, double);
    };
    // Where two terms each draw a ratio, the left one is stored first; in a single sum the
    // compiler could evaluate the right one earlier and swap the draws.
    const Case cases[] = {
        {1, 0, Axis::X, [](Lcg& g, double u) { long double l = f(g) * Cx(u); return l + f(g) * Cx(u / 0.9999L); }},
        {1, 3, Axis::Y, [](Lcg& g, double u) { return f(g) * 2 * Sy(u); }},
        {2, 2, Axis::X, [](Lcg& g, double u) {
             long double l = Cx(u / (f(g) * 1.0001L));
             return l + Cx(u / (f(g) * 0.9999L));
         }},
        {3, 0, Axis::Y, [](Lcg& g, double u) { long double l = f(g) * Sy(u); return l + Sy(u / (f(g) * 0.9999L)); }},
        {3, 2, Axis::X, [](Lcg& g, double u) {
             // The ratio inside the divisor is drawn before the one that multiplies the term, the
             // reverse of reading order. The declarators run left to right, which fixes this.
             long double f1 = f(g), f2 = f(g);
             long double l = f2 * 1.5L * Cx(u / (f1 * 1.0001L));
             return l + Cx(u / (f(g) * 0.9999L));
         }},
        {3, 2, Axis::Y, [](Lcg& g, double u) {
             long double f1 = f(g), f2 = f(g);
             long double l = f2 * Sy(u / (f1 * 1.0001L));
             return l + Sy(u / (f(g) * 0.9999L));
         }},
    };
    // Several seeds, because after rounding to whole pixels a wrong order can still give the right
    // step by chance.
    for (uint32_t seed : {1u, 2u, 77u, 123456789u}) {
        for (const Case& c : cases) {
            Lcg g{seed};
            const long double want = c.expected(g, v);
            veltany::SetRandSeed(seed);
            EXPECT_EQ(Displacement(c.rm, {c.p, 0}, c.axis, v), static_cast<int>(nearbyintl(want)))
                << "mode " << c.rm << " pattern " << c.p << " seed " << seed;
        }
    }
}

TEST(MotionRules, ModeFourScalesWithCountdownAndPhase) {
    // S = (T / 35000) × (v / 150); with G at most 3 a countdown of 1 leaves almost nothing.
    for (uint32_t seed = 1; seed < 200; ++seed) {
        veltany::SetRandSeed(seed);
        // S is 1/35000 × 2, about 0.00006, so even G = 3 stays far below the half pixel that would
        // round to 1.
        EXPECT_EQ(Displacement(4, {1, 1}, Axis::X, 300), 0);
        veltany::SetRandSeed(seed);
        EXPECT_EQ(Displacement(4, {3, 1}, Axis::Y, 300), 0);
    }
    // At the phase of exactly 360 the cosine is 1: G × S with T = 19999 is G × 1.3713…
    Lcg g{5};
    const long double num = g.Next(3) + 1;
    const long double G = num / (g.Next(2) + 1);
    veltany::SetRandSeed(5);
    EXPECT_EQ(Displacement(4, {1, 19999}, Axis::X, 360),
              static_cast<int>(nearbyintl(G * (19999.0L / 35000.0L) * (360.0L / 150.0L))));
}

TEST(MotionRules, ModeOneCanJumpFarInOneFrame) {
    int largest = 0;
    for (uint32_t seed = 1; seed < 5000; ++seed) {
        veltany::SetRandSeed(seed);
        // The largest ratio, 11/1, is one of 231 equally wide pairs of draws, so thousands of
        // seeds are tried to meet it; the check then proves that 22 is reached and not exceeded.
        largest = std::max(largest, std::abs(Displacement(1, {3, 0}, Axis::X, 360)));
    }
    EXPECT_EQ(largest, 22);  // F = 11 with 2 × cos 0
}
