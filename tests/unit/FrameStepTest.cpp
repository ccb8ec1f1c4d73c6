/*
 * Checks one frame of the swarm against values worked out by hand or by a second generator. A
 * state is seeded, its fields are set to force a case, the step runs, and the recorded drawing
 * calls or the changed fields are compared. The program's generator keeps its seed outside the
 * state, so a test that predicts draws reads that seed just before the step and starts an Lcg from
 * it. An extra, missing or reordered draw shifts the ones after it and shows as a mismatch. Points
 * are numbered 1 to 100.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lcg.h"
#include "animation/FrameStep.h"
#include "animation/Random.h"
#include "animation/Seed.h"
#include "control/Commands.h"

using veltany::AnimationState;

namespace {

// Records every surface and canvas call, in order.
class RecordingSurface : public veltany::Surface, public veltany::Canvas {
public:
    bool canDraw = true;
    std::vector<std::string> calls;

    // Logged even when the answer is false, so a skipped frame leaves exactly this one entry.
    bool CanDraw() override { calls.push_back("CanDraw"); return canDraw; }
    void Fill(uint32_t v) override { calls.push_back("Fill " + std::to_string(v)); }
    // Hands out the same object as canvas, so surface and canvas calls land in one list and their
    // order relative to each other can be compared.
    Canvas& GetCanvas() override { calls.push_back("GetCanvas"); return *this; }
    void ReleaseCanvas() override { calls.push_back("ReleaseCanvas"); }
    void Flip() override { calls.push_back("Flip"); }
    void SetBrushClear() override { calls.push_back("SetBrushClear"); }
    void SetFont(uint32_t rgb, int points) override {
        calls.push_back("SetFont " + std::to_string(rgb) + " " + std::to_string(points));
    }
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) override {
        calls.push_back("SetPixel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(rgb));
    }
    void TextOut(int32_t x, int32_t y, std::string_view text) override {
        calls.push_back("TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(text));
    }
};

// Sets the global seed first, then runs the two seeding steps in their required order. On return
// the generator already stands 300 draws past the given seed, and timer holds the default time, so
// a test wanting other values must set them afterwards.
AnimationState Seeded(uint32_t seed) {
    AnimationState s;
    veltany::SetRandSeed(seed);
    veltany::SeedSwarm(s);
    veltany::StartCountdown(s);
    return s;
}

}  // namespace

TEST(Seed, FillsTheTablesInRangeAndLeavesTheCountdownToItsOwnStep) {
    AnimationState s;
    // A time that must not reach timer: SeedSwarm leaves timer at 0, and only the 30 set later is
    // taken over by StartCountdown.
    s.time = 42;
    veltany::SetRandSeed(2024);
    veltany::SeedSwarm(s);
    EXPECT_EQ(s.r3m, 0.001);
    EXPECT_EQ(s.timer, 0);  // the settings are read between the two steps
    s.time = 30;
    veltany::StartCountdown(s);
    EXPECT_EQ(s.timer, 30);
    EXPECT_EQ(s.r1, 0);
    // Three draws for each of 100 points; the limit is raised because the default of 64 would give
    // -1.
    EXPECT_EQ(DrawsBetween(2024, veltany::RandSeed(), 400), 300);
    Lcg g{2024};
    for (int i = 1; i <= 100; ++i) {
        // The draws run x, y, t for one point before the next point starts. Next(n) gives 0 to n -
        // 1, so x is 0 to 400, y 0 to 408 and t 10000 to 19999.
        EXPECT_EQ(s.x1[i], g.Next(401));
        EXPECT_EQ(s.y1[i], g.Next(409));
        EXPECT_EQ(s.t[i], g.Next(10000) + 10000);
        EXPECT_EQ(s.r3[i], 0);
        EXPECT_EQ(s.xt1[i], 0);
        EXPECT_EQ(s.yt1[i], 0);
    }
}

TEST(FrameStep, DrawsWherePointsStandThenMovesThenWritesAndPresents) {
    AnimationState s = Seeded(5);
    s.rm = 2;
    s.time = 30;
    // Set after seeding, since StartCountdown would overwrite it with time. Mode, time and timer
    // differ so that swapped numbers show in the status text "2 30 17".
    s.timer = 17;
    RecordingSurface surface;
    // The step changes the positions in place, so the places where the pixels are expected have to
    // be copied beforehand.
    const AnimationState before = s;
    veltany::FrameStep(s, surface);
    // 255 is 0x0000FF, a blue background; 16777215 below is 0xFFFFFF, white.
    std::vector<std::string> want = {"CanDraw", "Fill 255", "GetCanvas", "SetBrushClear"};
    for (int i = 1; i <= 100; ++i) {
        want.push_back("SetPixel " + std::to_string(before.x1[i]) + " " + std::to_string(before.y1[i]) + " 16777215");
    }
    want.insert(want.end(), {"SetFont 16777215 12", "TextOut 10 10 Вельтаны - свет ", "SetFont 16777215 8",
                             "TextOut 10 30 2 30 17", "ReleaseCanvas", "Flip"});
    EXPECT_EQ(surface.calls, want);
}

TEST(FrameStep, SkipsTheWholeFrameWhenTheSurfaceCannotDraw) {
    AnimationState s = Seeded(5);
    RecordingSurface surface;
    surface.canDraw = false;
    // Taken after seeding, so an unchanged seed at the end proves that the skipped frame drew no
    // random number.
    const uint32_t seed = veltany::RandSeed();
    veltany::FrameStep(s, surface);
    EXPECT_EQ(surface.calls, std::vector<std::string>{"CanDraw"});
    EXPECT_EQ(veltany::RandSeed(), seed);
    EXPECT_EQ(s.xt1[1], 0);
    EXPECT_EQ(s.sharedT, 0);
}

TEST(FrameStep, FirstFrameArmsEveryPhaseAndTheSharedSlot) {
    AnimationState s = Seeded(77);
    // Mode 0 draws no ratios, so the prediction has only the arming draws to follow.
    s.rm = 0;
    const uint32_t seed = veltany::RandSeed();
    RecordingSurface surface;
    veltany::FrameStep(s, surface);
    // Point 1 arms x, y, the slot's pattern and countdown, then each point arms its two phases.
    Lcg g{seed};
    // Gives 100 to 360. The two initialisers run left to right, which keeps x ahead of y as in the
    // step.
    const double x = g.Next(261) + 100, y = g.Next(261) + 100;
    const int p = g.Next(4);
    const int t = g.Next(10000) + 10000;
    // The phase is armed and lowered by r3m, 0.001, within the same frame.
    EXPECT_EQ(s.xt1[1], x - 0.001);
    EXPECT_EQ(s.yt1[1], y - 0.001);
    EXPECT_EQ(s.sharedR3, p);
    EXPECT_EQ(s.sharedT, t - 100);  // one per point
    for (int i = 1; i <= 100; ++i) {
        // The smallest phase after one step is 100 - 0.001 = 99.999 and the largest 360 - 0.001 =
        // 359.999, hence the strict upper bound.
        EXPECT_GT(s.xt1[i], 99.99);
        EXPECT_LT(s.xt1[i], 360);
    }
}

TEST(FrameStep, ModeOutsideTheTableLeavesPointsStillWhileTimeRuns) {
    AnimationState s = Seeded(3);
    s.rm = 7;
    RecordingSurface surface;
    veltany::FrameStep(s, surface);
    // Compared from the second frame on, because the first arms the phases and the shared
    // countdown, and a plain step of 0.001 shows only after that.
    const AnimationState after1 = s;
    veltany::FrameStep(s, surface);
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(s.x1[i], after1.x1[i]);
        EXPECT_EQ(s.y1[i], after1.y1[i]);
        EXPECT_EQ(s.xt1[i], after1.xt1[i] - 0.001);
        EXPECT_EQ(s.yt1[i], after1.yt1[i] - 0.001);
    }
    EXPECT_EQ(s.sharedT, after1.sharedT - 100);
}

TEST(FrameStep, StraysGoBackToARandomPlaceOnTheirOwnAxis) {
    struct Case { int32_t x, y; bool xRedrawn, yRedrawn; };
    // x is kept from 0 to 401 and y from 0 to 409, both ends included, although a redraw gives at
    // most 400 and 408.
    const Case cases[] = {
        {-1, 50, true, false}, {401, 50, false, false}, {402, 50, true, false},
        {50, 409, false, false}, {50, 410, false, true}, {50, -1, false, true}, {-5, 500, true, true},
    };
    for (const Case& c : cases) {
        AnimationState s = Seeded(11);
        s.rm = 9;  // no motion: only the wrap acts
        // Phases and countdown that have not run out keep the point from arming them, so the draws
        // counted below belong to the wrap alone.
        s.xt1[1] = s.yt1[1] = 200;
        s.sharedT = 500;
        s.x1[1] = c.x;
        s.y1[1] = c.y;
        const uint32_t seed = veltany::RandSeed();
        veltany::UpdatePoint(s, 1);
        Lcg g{seed};
        // x is drawn before y: for (-5, 500) the first draw is x and the second y, while a point
        // inside the bounds takes none.
        const int32_t wantX = c.xRedrawn ? g.Next(401) : c.x;
        const int32_t wantY = c.yRedrawn ? g.Next(409) : c.y;
        EXPECT_EQ(s.x1[1], wantX) << c.x << "," << c.y;
        EXPECT_EQ(s.y1[1], wantY) << c.x << "," << c.y;
        EXPECT_EQ(veltany::RandSeed(), g.seed) << c.x << "," << c.y;
    }
}

TEST(FrameStep, TheSwarmSharesOnePatternThatLasts100To200Frames) {
    AnimationState s = Seeded(8);
    RecordingSurface surface;
    // The shared countdown falls by 1 a point, 100 a frame; a re-arm draws 10000 … 19999, so from
    // one re-arm to the next lie 100 to 200 frames (99 when the next runs out at an earlier point).
    std::vector<int> rearmed;
    double lastT = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        veltany::FrameStep(s, surface);
        // The countdown falls unless it is re-armed, so a rise marks a re-arm. Starting lastT at 0
        // makes the first frame count as one.
        if (s.sharedT > lastT) {
            rearmed.push_back(frame);
            // A re-arm at point 1 is followed by 100 decrements in that frame, one at point 100 by
            // a single decrement; these give the lowest and highest values possible at the frame's
            // end.
            EXPECT_GE(s.sharedT, 10000 - 100) << "frame " << frame;
            EXPECT_LE(s.sharedT, 19999 - 1) << "frame " << frame;
        } else {
            EXPECT_EQ(s.sharedT, lastT - 100) << "frame " << frame;  // every point consults the one slot
        }
        lastT = s.sharedT;
        ASSERT_GE(s.sharedR3, 0);
        ASSERT_LE(s.sharedR3, 3);
        for (int i = 1; i <= 100; ++i) {
            ASSERT_GE(s.x1[i], 0);
            ASSERT_LE(s.x1[i], 401);
            ASSERT_GE(s.y1[i], 0);
            ASSERT_LE(s.y1[i], 409);
        }
    }
    // With a re-arm in frame 0 and gaps of at most 200 frames, 3000 frames hold at least 15.
    ASSERT_GE(rearmed.size(), 3000u / 200);
    EXPECT_EQ(rearmed.front(), 0);  // drawn while point 1 of the first frame is handled
    for (std::size_t k = 1; k < rearmed.size(); ++k) {
        EXPECT_GE(rearmed[k] - rearmed[k - 1], 99) << "re-arm " << k;
        EXPECT_LE(rearmed[k] - rearmed[k - 1], 200) << "re-arm " << k;
    }
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(s.r3[i], 0);  // the prepared slots stay as seeded
}

TEST(StartUp, AStartAgainIsANewStartInEveryValueTheSeedingSets) {
    AnimationState run = Seeded(5);
    RecordingSurface surface;
    for (int frame = 0; frame < 300; ++frame) veltany::FrameStep(run, surface);  // a pattern drawn, phases running
    veltany::control::KeyCommand(run, veltany::control::VkUp, {});                // a new speed
    // The same seed goes before both starts, so any difference left comes from a value the earlier
    // run carried over.
    veltany::SetRandSeed(77);
    veltany::StartUp(run, nullptr);
    AnimationState fresh;  // what a new start finds, with the settings the run had
    fresh.rm = run.rm;
    fresh.time = run.time;
    veltany::SetRandSeed(77);
    veltany::StartUp(fresh, nullptr);
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(run.x1[i], fresh.x1[i]) << i;
        EXPECT_EQ(run.y1[i], fresh.y1[i]) << i;
        EXPECT_EQ(run.xt1[i], fresh.xt1[i]) << i;
        EXPECT_EQ(run.yt1[i], fresh.yt1[i]) << i;
        EXPECT_EQ(run.r3[i], fresh.r3[i]) << i;
        EXPECT_EQ(run.t[i], fresh.t[i]) << i;
    }
    EXPECT_EQ(run.r3m, fresh.r3m);
    EXPECT_EQ(run.r1, fresh.r1);
    EXPECT_EQ(run.timer, fresh.timer);
    EXPECT_EQ(run.sharedR3, fresh.sharedR3);
    EXPECT_EQ(run.sharedT, fresh.sharedT);
}
