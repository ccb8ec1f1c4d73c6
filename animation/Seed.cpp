#include "animation/Seed.h"

#include "animation/Random.h"

namespace veltany {

void SeedSwarm(AnimationState& s) {
    for (int i = FirstPoint; i <= LastPoint; ++i) {
        s.x1[i] = Random(401);
        s.y1[i] = Random(409);
        s.r3[i] = 0;
        s.t[i] = Random(10000) + 10000;
    }
    // A start again (a screen locker's reset) leaves nothing of the run before: the speed level
    // and the shared pattern slot are as a new start finds them.
    s.r1 = 0;
    s.sharedR3 = 0;
    s.sharedT = 0;
    // Every phase starts expired, so the first frame arms all of them.
    for (int i = FirstPoint; i <= LastPoint; ++i) {
        s.xt1[i] = 0;
        s.yt1[i] = 0;
    }
    s.r3m = 0.001;
}

void StartCountdown(AnimationState& s) { s.timer = s.time; }

void StartUp(AnimationState& s, const std::function<void()>& readSettings) {
    SeedSwarm(s);
    if (readSettings) readSettings();
    StartCountdown(s);
}

}  // namespace veltany
