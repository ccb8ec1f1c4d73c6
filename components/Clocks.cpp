#include "components/Clocks.h"

namespace veltany::components {

namespace {
bool Reached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }
}  // namespace

void FrameClock::FireIfDue(uint64_t now, bool active, const std::function<uint64_t()>& clock) {
    if (!Running(active)) {
        paused_ = true;
        return;
    }
    if (paused_) {
        paused_ = false;
        due_ = now;  // fresh time base: fire at once, then pace from here
        nextBlank_ = 0;
    }
    if (now < due_) return;
    if (OnTimer) OnTimer();
    Fired(now, clock ? clock() : now);
}

// A frame that took a good part of a period waited for the blank itself; one that returned at
// once is held to deadlines a period apart, and a deadline already passed starts a fresh base.
void FrameClock::Fired(uint64_t start, uint64_t end) {
    due_ = start + uint64_t{Interval} * 1000;
    if (RefreshPeriod == 0 || end - start > RefreshPeriod / 4) {
        nextBlank_ = 0;
        return;
    }
    nextBlank_ = nextBlank_ == 0 ? end + RefreshPeriod : nextBlank_ + RefreshPeriod;
    if (end >= nextBlank_) nextBlank_ = end;
    if (nextBlank_ > due_) due_ = nextBlank_;
}

uint64_t FrameClock::UsUntilDue(uint64_t now, bool active) const {
    if (!Running(active)) return UINT64_MAX;
    if (paused_ || now >= due_) return 0;
    return due_ - now;
}

uint32_t WindowTimer::MsUntilDue(uint32_t now) const {
    if (!Enabled) return UINT32_MAX;
    return Reached(now, due_) ? 0 : due_ - now;
}

void WindowTimer::FireIfDue(uint32_t now) {
    if (!Enabled || !Reached(now, due_)) return;
    // The next tick keeps the cadence, unless this one was late: then it counts from now.
    due_ += Interval;
    if (Reached(now, due_)) due_ = now + Interval;
    if (OnTimer) OnTimer();
}

}  // namespace veltany::components
