#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "components/WheelTurns.h"

TEST(WheelTurns, PartTurnsAddUpAcrossAChangeOfDirection) {
    struct Case {
        const char* what;
        std::vector<float> turns;
        std::vector<int> notches;  // after each turn
    };
    const Case cases[] = {
        {"whole notches", {1, 1, -1, -2}, {1, 1, -1, -2}},
        {"part-turns one way", {0.5f, 0.25f, 0.25f, 0.5f}, {0, 0, 1, 0}},
        {"back and forth", {0.75f, -0.25f, 0.5f}, {0, 0, 1}},
        {"down past a part-turn up", {0.5f, -1.5f}, {0, -1}},
        {"three at once", {3.25f, 0.75f}, {3, 1}},
        // A touch swipe or a touchpad: tenths and thirds that no float holds exactly still add up.
        {"ten tenths", std::vector<float>(10, 0.1f), {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"fifteen tenths down after a half up",
         {0.5f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f, -0.1f},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
        {"three thirds of 120", {40.0f / 120, 40.0f / 120, 40.0f / 120}, {0, 0, 1}},
        // A broken event neither stops the wheel nor makes endless commands.
        {"no number between", {0.5f, NAN, 0.5f}, {0, 0, 1}},
        {"infinite", {INFINITY, -INFINITY, 1}, {0, 0, 1}},
        {"2^24 at once: clamped, and counted at once", {16777216.0f, 1}, {100, 1}},
        {"far too much down", {-1e30f, -0.5f, -0.5f}, {-100, 0, -1}},
    };
    for (const Case& c : cases) {
        veltany::components::WheelTurns wheel;
        std::vector<int> got;
        for (float t : c.turns) got.push_back(wheel.Add(t));
        EXPECT_EQ(got, c.notches) << c.what;
    }
}

// Swipes on a touch screen come as many small moves (here tenths of a notch each): every swipe of
// a notch's length is one notch, whatever part-turns came before it.
TEST(WheelTurns, SwipesOfTenthsGiveANotchEach) {
    const int swipes[] = {10, 5, 5, -10, -10, -10, 10, 10};  // tenths, signed
    const int expected[] = {1, 0, 1, -1, -1, -1, 1, 1};
    veltany::components::WheelTurns wheel;
    for (std::size_t i = 0; i < std::size(swipes); ++i) {
        int notches = 0;
        for (int m = 0; m < std::abs(swipes[i]); ++m) notches += wheel.Add(swipes[i] > 0 ? 0.1f : -0.1f);
        EXPECT_EQ(notches, expected[i]) << "swipe " << i;
    }
}
