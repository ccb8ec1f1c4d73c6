#include "control/AutoChange.h"

#include "animation/Random.h"
#include "animation/SpeedReroll.h"

namespace veltany::control {

void AutoChangeTick(AnimationState& s) {
    if (s.time <= 0) return;
    if (s.timer > 0) s.timer -= 1;
    if (s.timer == 0) {
        s.timer = s.time;
        // Speed level first, then the mode.
        DrawSpeedLevel(s);
        SetPhaseStep(s);
        s.rm = Random(5);
    }
}

}  // namespace veltany::control
