#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "components/Clocks.h"
#include "components/HoverHint.h"

using veltany::components::FrameClock;
using veltany::components::HoverHint;
using veltany::components::WindowTimer;

namespace {

// Drives a frame clock through idle moments; each frame lasts `cost` microseconds.
struct FrameRun {
    FrameClock clock;
    std::vector<uint64_t> fired;
    uint64_t cost = 200;

    FrameRun() {
        clock.OnTimer = [this] { fired.push_back(now); };
    }
    void IdleAt(uint64_t t, bool active = true) {
        now = t;
        clock.FireIfDue(t, active, [this] { return now + cost; });
    }
    uint64_t now = 0;
};

}  // namespace

TEST(FrameClock, FiresAtOnceAfterAPauseAndOnlyWhileActive) {
    FrameRun run;
    run.IdleAt(5000, false);
    EXPECT_TRUE(run.fired.empty());
    EXPECT_EQ(run.clock.UsUntilDue(5000, false), UINT64_MAX);
    run.IdleAt(9000);  // active again: a fresh time base, so no catching up
    run.IdleAt(9500);  // within the 1 ms interval
    run.IdleAt(10000);
    EXPECT_EQ(run.fired, (std::vector<uint64_t>{9000, 10000}));
    run.clock.Enabled = false;
    EXPECT_EQ(run.clock.UsUntilDue(20000, true), UINT64_MAX);
}

TEST(FrameClock, PacesFramesThatDoNotWaitToDeadlinesAPeriodApart) {
    struct Case {
        const char* what;
        uint64_t cost;              // how long each frame takes
        std::vector<uint64_t> at;   // idle moments after the first frame at 0
        std::vector<uint64_t> fired;
    };
    const std::vector<Case> cases = {
        // A present that returns at once: deadlines 16,667 µs apart, though idle comes sooner.
        {"paced", 200, {1000, 16866, 16867, 33000, 33534}, {0, 16867, 33534}},
        // A deadline already passed starts a fresh base at the late frame's end: the next
        // frame comes at once, and the one after it a period later.
        {"late", 200, {60000, 70000, 76866, 76867}, {0, 60000, 70000, 76867}},
        // A present that waited for the blank itself is only held to the 1 ms interval.
        {"waits itself", 15000, {999, 1000, 2000}, {0, 1000, 2000}},
    };
    for (const Case& c : cases) {
        FrameRun run;
        run.cost = c.cost;
        run.clock.RefreshPeriod = 16667;
        run.IdleAt(0);
        for (uint64_t t : c.at) run.IdleAt(t);
        EXPECT_EQ(run.fired, c.fired) << c.what;
    }
}

TEST(FrameClock, SaysHowLongTheLoopMaySleep) {
    FrameRun run;
    run.clock.RefreshPeriod = 16667;
    EXPECT_EQ(run.clock.UsUntilDue(0, true), 0u);  // never fired: due now
    run.IdleAt(0);
    EXPECT_EQ(run.clock.UsUntilDue(1000, true), 16867u - 1000u);
    EXPECT_EQ(run.clock.UsUntilDue(20000, true), 0u);
}

TEST(WindowTimer, KeepsItsCadenceSkipsMissedTicksAndSurvivesTheCounterWrapping) {
    struct Case {
        const char* what;
        uint32_t start;
        std::vector<uint32_t> at;
        std::vector<uint32_t> ticks;
    };
    const uint32_t nearWrap = 0xFFFFFF00u;
    const std::vector<Case> cases = {
        {"cadence", 0, {999, 1000, 1500, 2003, 3000}, {1000, 2003, 3000}},
        // Late by more than a period: one tick, then a second from then on, never a burst.
        {"late", 0, {3500, 3600, 4499, 4500}, {3500, 4500}},
        {"wrap", nearWrap, {nearWrap + 999, nearWrap + 1000, nearWrap + 2000}, {nearWrap + 1000, nearWrap + 2000}},
    };
    for (const Case& c : cases) {
        WindowTimer timer;
        std::vector<uint32_t> ticks;
        uint32_t now = c.start;
        timer.OnTimer = [&] { ticks.push_back(now); };
        timer.Start(c.start);
        for (uint32_t t : c.at) {
            now = t;
            timer.FireIfDue(t);
        }
        EXPECT_EQ(ticks, c.ticks) << c.what;
    }
    WindowTimer timer;
    timer.Start(nearWrap);
    EXPECT_EQ(timer.MsUntilDue(nearWrap + 400), 600u);  // due after the wrap
    EXPECT_EQ(timer.MsUntilDue(nearWrap + 1400), 0u);
    timer.Enabled = false;
    EXPECT_EQ(timer.MsUntilDue(nearWrap), UINT32_MAX);
}

TEST(HoverHint, ShowsAfterHalfASecondAtRestForTwoAndAHalf) {
    struct Step {
        enum { Enter, Move, Leave, Click, Idle } kind;
        uint32_t at;
        bool visibleAfter;
    };
    struct Case {
        const char* what;
        uint32_t base;
        std::vector<Step> steps;
    };
    const uint32_t nearWrap = 0xFFFFFF00u;
    const std::vector<Case> cases = {
        {"rest, show, hide", 0,
         {{Step::Enter, 0, false}, {Step::Idle, 499, false}, {Step::Idle, 500, true}, {Step::Idle, 2999, true},
          {Step::Idle, 3000, false}, {Step::Idle, 9000, false}}},
        {"moving restarts the rest; a shown hint ignores moves", 0,
         {{Step::Enter, 0, false}, {Step::Move, 400, false}, {Step::Idle, 800, false}, {Step::Idle, 900, true},
          {Step::Move, 1000, true}, {Step::Idle, 3399, true}, {Step::Idle, 3400, false}}},
        {"a click puts it away until the pointer comes back", 0,
         {{Step::Enter, 0, false}, {Step::Idle, 500, true}, {Step::Click, 600, false}, {Step::Idle, 1200, false},
          {Step::Leave, 1300, false}, {Step::Enter, 1400, false}, {Step::Idle, 1900, true}}},
        {"across the counter's wrap", nearWrap,
         {{Step::Enter, nearWrap, false}, {Step::Idle, nearWrap + 499, false}, {Step::Idle, nearWrap + 500, true},
          {Step::Idle, nearWrap + 3000, false}}},
    };
    for (const Case& c : cases) {
        HoverHint hint;
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Enter: hint.PointerEntered(s.at, 10, 10); break;
                case Step::Move: hint.PointerMoved(s.at, 20, 20); break;
                case Step::Leave: hint.PointerLeft(); break;
                case Step::Click: hint.Cancel(); break;
                case Step::Idle: hint.Advance(s.at); break;
            }
            EXPECT_EQ(hint.Visible(), s.visibleAfter) << c.what << " at " << s.at - c.base;
        }
    }
    HoverHint hint;
    hint.PointerEntered(nearWrap, 0, 0);
    EXPECT_EQ(hint.MsUntilChange(nearWrap + 100), 400u);
    hint.PointerLeft();
    EXPECT_EQ(hint.MsUntilChange(nearWrap + 100), UINT32_MAX);
}
