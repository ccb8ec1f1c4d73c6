/*
 * Checks the random generator's exact sequence and range, and the rounding of halves to even. The
 * generator keeps one seed that each Random call advances, so every Random test sets it first. The
 * order of calls within a test therefore matters.
 */
#include <gtest/gtest.h>

#include "animation/Random.h"
#include "animation/number/Round.h"

using namespace veltany;  // NOLINT: test brevity; no glibc clash in this file

TEST(Random, FollowsTheLinearCongruentialRule) {
    SetRandSeed(0);
    EXPECT_EQ(Random(1000), 0);  // seed 1: 1000 >> 32
    EXPECT_EQ(RandSeed(), 1u);
    EXPECT_EQ(Random(100), 3);  // seed 134775814: 13477581400 >> 32
    EXPECT_EQ(RandSeed(), 134775814u);
    // 134775814 × 134775813 + 1 modulo 2^32, worked out by hand.
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(RandSeed(), static_cast<uint32_t>(134775814ull * 134775813ull + 1ull));
}

TEST(Random, UsesTheUpperHalfOfTheProductAndWrapsTheSeed) {
    SetRandSeed(0xFFFFFFFFu);
    // The seed steps before it is used. Here it wraps to 4160191484, giving 388; taken as signed,
    // it would be negative and so would the result.
    const uint32_t next = 0xFFFFFFFFu * 134775813u + 1u;
    const int32_t value = Random(401);
    EXPECT_EQ(RandSeed(), next);
    EXPECT_EQ(value, static_cast<int32_t>((static_cast<uint64_t>(next) * 401u) >> 32));
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 401);
}

TEST(Random, StaysInRangeForEverySize) {
    SetRandSeed(7);
    for (int n : {1, 2, 3, 4, 5, 11, 21, 261, 401, 409, 10000}) {
        for (int k = 0; k < 2000; ++k) {
            const int v = Random(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
}

TEST(Round, HalvesGoToTheEvenNeighbour) {
    struct Case { long double x; int32_t expected; };
    // 0.5 and 2.5 go down while 1.5 and 21.5 go up, which tells this rule from rounding every half
    // up.
    for (const Case& c : {Case{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
                          {0.4999999L, 0}, {0.5000001L, 1}, {-1.4L, -1}, {21.5L, 22}, {0, 0}}) {
        EXPECT_EQ(Round(c.x), c.expected) << static_cast<double>(c.x);
    }
}
