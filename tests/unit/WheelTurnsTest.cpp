/*
 * Feeds WheelTurns runs of turns and checks the notches each Add gives back. Part-turns are kept
 * between calls and summed with their sign until a whole notch has gathered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "components/WheelTurns.h"

TEST(WheelTurns, PartTurnsAddUpAcrossAChangeOfDirection) {
    struct Case {
        const char* what;
        std::vector<float> turns;
        std::vector<int> notches;  // after each turn
    };
    // Traced: 0.5 gives 0 and is kept, then -1.5 brings the sum to -1, which comes out as one
    // notch down.
    const Case cases[] = {
        {"whole notches", {1, 1, -1, -2}, {1, 1, -1, -2}},
        {"part-turns one way", {0.5f, 0.25f, 0.25f, 0.5f}, {0, 0, 1, 0}},
        {"back and forth", {0.75f, -0.25f, 0.5f}, {0, 0, 1}},
        {"down past a part-turn up", {0.5f, -1.5f}, {0, -1}},
        {"three at once", {3.25f, 0.75f}, {3, 1}},
        // A broken event neither stops the wheel nor makes endless commands.
        {"no number between", {0.5f, NAN, 0.5f}, {0, 0, 1}},
        {"infinite", {INFINITY, -INFINITY, 1}, {0, 0, 1}},
        {"2^24 at once: clamped, and counted at once", {16777216.0f, 1}, {100, 1}},
        {"far too much down", {-1e30f, -0.5f, -0.5f}, {-100, 0, -1}},
    };
    for (const Case& c : cases) {
        // A new wheel for each case, so no part-turn carries over.
        veltany::components::WheelTurns wheel;
        std::vector<int> got;
        for (float t : c.turns) got.push_back(wheel.Add(t));
        EXPECT_EQ(got, c.notches) << c.what;
    }
}
