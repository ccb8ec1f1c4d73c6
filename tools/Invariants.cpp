/*
 * Checks the animation's state after start-up, a frame, a command and a tick, each check giving
 * the text of the first rule that fails, or nothing. They only read the state. All but the
 * start-up check end in PhaseStep, as the step may have been re-rolled by then.
 */
#include "tools/Invariants.h"

namespace veltany::trace {

namespace {

using Broken = std::optional<std::string>;

Broken Point(int i, const char* what) { return "point " + std::to_string(i) + ": " + what; }

// A negative time fails here whatever the timer is.
bool PeriodInRange(const AnimationState& s) { return 0 <= s.timer && s.timer <= s.time; }

// The phase step is 0.001 until the first re-roll, then r1 × 0.0005 or 0.0001; never 0.
Broken PhaseStep(const AnimationState& s) {
    if (s.r1 < 0 || s.r1 > 3) return "r1 outside 0 … 3";
    // The comparison below is exact, so the product is taken in long double and rounded once to
    // double: r1 = 3 gives 0.0015.
    const double rerolled = s.r1 == 0 ? 0.0001 : static_cast<double>(s.r1 * 0.0005L);
    // r1 = 0 allows two steps: 0.001 from the seeding and 0.0001 from a re-roll.
    if (s.r3m != rerolled && !(s.r1 == 0 && s.r3m == 0.001)) return "r3m does not match r1";
    return std::nullopt;
}

}  // namespace

Broken AfterStart(const AnimationState& s) {
    for (int i = FirstPoint; i <= LastPoint; ++i) {
        if (s.x1[i] < 0 || s.x1[i] > 400 || s.y1[i] < 0 || s.y1[i] > 408) return Point(i, "seeded off the surface");
        if (s.xt1[i] != 0 || s.yt1[i] != 0) return Point(i, "seeded with a running phase");
        if (s.r3[i] != 0 || s.t[i] < 10000 || s.t[i] > 19999) return Point(i, "slot seeded wrong");
    }
    if (s.r3m != 0.001 || s.r1 != 0) return "phase step not seeded to 0.001";
    if (s.sharedR3 != 0 || s.sharedT != 0) return "the shared slot not seeded to pattern 0, countdown 0";
    if (s.timer != s.time) return "timer does not start at time";
    return std::nullopt;
}

Broken AfterFrame(const AnimationState& s) {
    for (int i = FirstPoint; i <= LastPoint; ++i) {
        if (s.x1[i] < 0 || s.x1[i] > 401) return Point(i, "x1 outside 0 … 401");
        if (s.y1[i] < 0 || s.y1[i] > 409) return Point(i, "y1 outside 0 … 409");
        // Every phase was re-armed to at most 360 if due, then lowered by one step.
        if (s.xt1[i] > 360 || s.xt1[i] < -s.r3m) return Point(i, "x phase outside -r3m … 360");
        if (s.yt1[i] > 360 || s.yt1[i] < -s.r3m) return Point(i, "y phase outside -r3m … 360");
    }
    // Compared with each whole number in turn, so a value between them, such as 1.5, fails too, as
    // does NaN.
    const double p = s.sharedR3;
    if (p != 0 && p != 1 && p != 2 && p != 3) return "the slot's pattern is not 0 … 3";
    if (s.sharedT < 0 || s.sharedT > 19999) return "the slot's countdown outside 0 … 19999";
    return PhaseStep(s);
}

Broken AfterCommand(const AnimationState& s) {
    if (s.rm < 0 || s.rm > 4) return "rm outside 0 … 4 after a command";
    if (!PeriodInRange(s)) return "timer outside 0 … time after a command";
    return PhaseStep(s);
}

Broken AfterTick(const AnimationState& before, const AnimationState& after) {
    if (PeriodInRange(before) && !PeriodInRange(after)) return "timer left 0 … time on a tick";
    // An rm already out of range before the tick, say 9, is not blamed on the tick as long as it
    // stays 9.
    const bool drewMode = after.rm != before.rm;
    if (drewMode && (after.rm < 0 || after.rm > 4)) return "a tick drew rm outside 0 … 4";
    return PhaseStep(after);
}

}  // namespace veltany::trace
