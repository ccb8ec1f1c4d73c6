#pragma once

#include <cstdint>
#include <functional>

namespace veltany::components {

// Fires from the loop's idle time, at most once per Interval, only while the window is active.
// Where presenting does not wait for the display's blank, it also paces the frames a refresh
// period apart, so that the loop can sleep until the next frame is due.
class FrameClock {
public:
    bool Enabled = true;
    bool ActiveOnly = true;
    uint32_t Interval = 1;        // milliseconds
    uint64_t RefreshPeriod = 0;   // microseconds; 0 paces nothing
    std::function<void()> OnTimer;

    bool Running(bool active) const { return Enabled && (active || !ActiveOnly); }

    // Times are in microseconds. Fires OnTimer when due; clock gives the time after the frame.
    void FireIfDue(uint64_t now, bool active, const std::function<uint64_t()>& clock);
    // 0 when a frame is due now; UINT64_MAX while the clock does not run.
    uint64_t UsUntilDue(uint64_t now, bool active) const;

private:
    void Fired(uint64_t start, uint64_t end);

    bool paused_ = true;
    uint64_t due_ = 0;
    uint64_t nextBlank_ = 0;  // where the current refresh period ends, while we pace ourselves
};

// A plain window timer: about every Interval milliseconds, never in a burst to catch up.
class WindowTimer {
public:
    bool Enabled = true;
    uint32_t Interval = 1000;
    std::function<void()> OnTimer;

    void Start(uint32_t now) { due_ = now + Interval; }
    uint32_t MsUntilDue(uint32_t now) const;  // the millisecond counter may wrap
    void FireIfDue(uint32_t now);

private:
    uint32_t due_ = 0;
};

}  // namespace veltany::components
