/*
 * Checks how key and wheel commands and the one-tick countdown change an AnimationState, and how
 * many random numbers they use up. Commands enter through Apply, so one table can mix keys and
 * wheel. The random seed is shared by the whole program: a test that checks draws sets it first,
 * then repeats the same draws on its own Lcg and compares both the results and the final seed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Lcg.h"
#include "animation/Random.h"
#include "control/AutoChange.h"
#include "control/Commands.h"

using veltany::AnimationState;
using veltany::control::Modifiers;

namespace {

enum class Input { Up, Down, Other, WheelUp, WheelDown };

// The letter A stands in for a key with no step of its own; it still goes through KeyCommand, so
// the clamping and the speed draw apply to it too.
void Apply(AnimationState& s, Input in, Modifiers held) {
    using namespace veltany::control;  // NOLINT
    switch (in) {
        case Input::Up: KeyCommand(s, VkUp, held); break;
        case Input::Down: KeyCommand(s, VkDown, held); break;
        case Input::Other: KeyCommand(s, 'A', held); break;
        case Input::WheelUp: WheelCommand(s, Wheel::Up, held); break;
        case Input::WheelDown: WheelCommand(s, Wheel::Down, held); break;
    }
}

// The first flag is Shift, worth 10 in a period step, and the second is Alt, worth 1; together
// they make 11.
constexpr Modifiers None{}, Shift{true, false}, Alt{false, true}, Both{true, true};

}  // namespace

TEST(Commands, StepModeAndPeriodAsTheTableSays) {
    struct Case {
        const char* what;
        int32_t rm, time, timer;
        Input in;
        Modifiers held;
        int32_t wantRm, wantTime, wantTimer;
    };
    // The rows fit one order of work: step with 32-bit wraparound, then bring into range. A mode
    // above 4 becomes 0 and one below 0 becomes 4, so 7 stepped down to 6 still gives 0, and
    // INT32_MAX stepped up wraps negative and gives 4. A period of -5 raised by 10 is 5, not 10,
    // because clamping comes after the step. The timer ends no higher than the period and no lower
    // than 0.
    const Case cases[] = {
        {"Up at 4 wraps to 0", 4, 0, 0, Input::Up, None, 0, 0, 0},
        {"Down at 0 wraps to 4", 0, 0, 0, Input::Down, None, 4, 0, 0},
        {"wheel up steps like Up", 2, 0, 0, Input::WheelUp, None, 3, 0, 0},
        {"wheel down steps like Down", 0, 0, 0, Input::WheelDown, None, 4, 0, 0},
        {"Shift+Up adds 10, mode kept", 1, 0, 0, Input::Up, Shift, 1, 10, 0},
        {"Alt+Down takes 1", 1, 20, 5, Input::Down, Alt, 1, 19, 5},
        {"Shift+Alt+Up adds 11", 3, 5, 5, Input::Up, Both, 3, 16, 5},
        {"Shift+Alt+Down takes 11", 3, 30, 2, Input::Down, Both, 3, 19, 2},
        {"Shift+wheel down takes 10", 2, 30, 30, Input::WheelDown, Shift, 2, 20, 20},
        {"lowering below timer pulls timer down", 0, 30, 25, Input::Down, Shift, 0, 20, 20},
        {"raising leaves timer", 0, 30, 25, Input::Up, Shift, 0, 40, 25},
        {"period never below 0", 0, 5, 5, Input::Down, Shift, 0, 0, 0},
        {"another key changes nothing in range", 2, 30, 7, Input::Other, None, 2, 30, 7},
        {"loaded mode 7 becomes 0 on Up", 7, 0, 0, Input::Up, None, 0, 0, 0},
        {"loaded mode 7 becomes 0 on Down", 7, 0, 0, Input::Down, None, 0, 0, 0},
        {"loaded mode 7 becomes 0 on any key", 7, 0, 0, Input::Other, Shift, 0, 0, 0},
        {"loaded mode -3 becomes 4 on Up", -3, 0, 0, Input::Up, None, 4, 0, 0},
        {"loaded mode -3 becomes 4 on a wheel", -3, 0, 0, Input::WheelDown, Alt, 4, 0, 0},
        {"loaded period -20 becomes 0", 1, -20, -20, Input::Other, None, 1, 0, 0},
        {"Shift+Up on -5 gives 5 and timer 0", 1, -5, -5, Input::Up, Shift, 1, 5, 0},
        {"mode at INT32_MAX wraps to 4", INT32_MAX, 0, 0, Input::Up, None, 4, 0, 0},
        {"mode at INT32_MIN wraps to 0", INT32_MIN, 0, 0, Input::Down, None, 0, 0, 0},
        {"period near INT32_MAX raised wraps, then clamps", 0, INT32_MAX - 5, 3, Input::Up, Shift, 0, 0, 0},
        {"period at INT32_MIN lowered wraps positive", 0, INT32_MIN, INT32_MIN, Input::Down, Shift, 0,
         INT32_MAX - 9, 0},
        {"period at INT32_MIN lowered by Alt", 0, INT32_MIN, 0, Input::WheelDown, Alt, 0, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        AnimationState s;
        s.rm = c.rm;
        s.time = c.time;
        s.timer = c.timer;
        Apply(s, c.in, c.held);
        EXPECT_EQ(s.rm, c.wantRm) << c.what;
        EXPECT_EQ(s.time, c.wantTime) << c.what;
        EXPECT_EQ(s.timer, c.wantTimer) << c.what;
    }
}

// Equal seeds afterwards show that exactly one number was drawn, whatever the input, even for a
// key that steps nothing. Level 0 gives 0.0001 instead of a speed of zero; levels 1 to 3 give
// 0.0005, 0.001 and 0.0015, multiplied as long double and rounded to double once.
TEST(Commands, EveryCommandRerollsTheSpeedWithOneDraw) {
    for (Input in : {Input::Up, Input::Down, Input::Other, Input::WheelUp, Input::WheelDown}) {
        for (uint32_t seed = 0; seed < 64; ++seed) {
            AnimationState s;
            s.r3m = 0.001;
            veltany::SetRandSeed(seed);
            Apply(s, in, Shift);
            Lcg g{seed};
            const int level = g.Next(4);
            ASSERT_EQ(veltany::RandSeed(), g.seed);
            ASSERT_EQ(s.r1, level);
            ASSERT_EQ(s.r3m, level == 0 ? 0.0001 : static_cast<double>(level * 0.0005L));
        }
    }
}

TEST(AutoChange, CountsDownAndChangesAtZero) {
    AnimationState s;
    s.time = 30;
    s.timer = 30;
    s.rm = 2;
    veltany::SetRandSeed(9);
    // Ticks 1 to 29 only count down; the unchanged seed shows that they draw nothing.
    for (int expected = 29; expected >= 1; --expected) {
        veltany::control::AutoChangeTick(s);
        ASSERT_EQ(s.timer, expected);
        ASSERT_EQ(s.rm, 2);
        ASSERT_EQ(veltany::RandSeed(), 9u);
    }
    veltany::control::AutoChangeTick(s);  // the 30th tick: never shows 0
    EXPECT_EQ(s.timer, 30);
    // The order of draws matters: the level comes first and the mode second, from the same
    // sequence. Swapping them would give other values from seed 9.
    Lcg g{9};
    const int level = g.Next(4);
    const int mode = g.Next(5);
    EXPECT_EQ(s.r1, level);
    EXPECT_EQ(s.rm, mode);
    EXPECT_EQ(s.r3m, level == 0 ? 0.0001 : static_cast<double>(level * 0.0005L));
    EXPECT_EQ(veltany::RandSeed(), g.seed);
}

TEST(AutoChange, CasesAtTheEdges) {
    struct Case {
        const char* what;
        int32_t time, timer;
        int32_t wantTimer;
        bool changes;
    };
    const Case cases[] = {
        {"period 1 changes every tick", 1, 1, 1, true},
        {"timer pulled to 0 changes at once", 20, 0, 20, true},
        {"period 0 is off", 0, 0, 0, false},
        {"negative period is off", -20, -20, -20, false},
        {"countdown in progress", 10, 4, 3, false},
    };
    for (const Case& c : cases) {
        AnimationState s;
        s.time = c.time;
        s.timer = c.timer;
        // 7 is outside the modes a draw can give, 0 to 4, so a change shows whichever mode comes
        // up.
        s.rm = 7;
        veltany::SetRandSeed(1);
        veltany::control::AutoChangeTick(s);
        EXPECT_EQ(s.timer, c.wantTimer) << c.what;
        EXPECT_EQ(s.rm != 7, c.changes) << c.what;
        EXPECT_EQ(veltany::RandSeed() != 1u, c.changes) << c.what;
    }
}
