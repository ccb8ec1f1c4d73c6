#pragma once

#include <cstdint>
#include <functional>

namespace veltany::platform {

// Fires from the loop's idle time, at most once per Interval, only while the window is active.
class FrameClock {
public:
    bool Enabled = true;
    bool ActiveOnly = true;
    uint32_t Interval = 1;  // milliseconds
    std::function<void()> OnTimer;

    bool Running(bool active) const { return Enabled && (active || !ActiveOnly); }
    // Called at every idle moment; a pause ends with a fresh time base.
    void Idle(uint32_t now, bool active);

private:
    bool paused_ = true;
    uint32_t last_ = 0;
};

// A plain window timer: about every Interval milliseconds, never in a burst to catch up.
class WindowTimer {
public:
    bool Enabled = true;
    uint32_t Interval = 1000;
    std::function<void()> OnTimer;

    void Start(uint32_t now) { due_ = now + Interval; }
    uint32_t MsUntilDue(uint32_t now) const;
    void Idle(uint32_t now);

private:
    uint32_t due_ = 0;
};

}  // namespace veltany::platform
