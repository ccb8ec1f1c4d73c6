#include "platform/Clocks.h"

namespace veltany::platform {

namespace {
bool Reached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }
}  // namespace

void FrameClock::Idle(uint32_t now, bool active) {
    if (!Running(active)) {
        paused_ = true;
        return;
    }
    if (paused_) {
        paused_ = false;
        last_ = now - Interval;  // fresh time base: fire at once, then pace from here
    }
    if (now - last_ < Interval) return;
    last_ = now;
    if (OnTimer) OnTimer();
}

uint32_t WindowTimer::MsUntilDue(uint32_t now) const {
    return Reached(now, due_) ? 0 : due_ - now;
}

void WindowTimer::Idle(uint32_t now) {
    if (!Enabled || !Reached(now, due_)) return;
    // The next tick keeps the cadence, unless this one was late: then it counts from now.
    due_ += Interval;
    if (Reached(now, due_)) due_ = now + Interval;
    if (OnTimer) OnTimer();
}

}  // namespace veltany::platform
