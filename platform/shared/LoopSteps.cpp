/*
 * Both frame steps read the same microsecond clock, so the wait worked out by one leads up to the
 * frame the other fires.
 */
#include "platform/shared/LoopSteps.h"

#include <algorithm>
#include <exception>

#include "platform/Clock.h"

namespace veltany::platform {

void DrawFrameIfDue(components::FrameClock* clock, bool active, ErrorReports& reports) {
    if (!clock) return;
    Guarded(reports, [&] { clock->FireIfDue(Microseconds(), active, Microseconds); });
}

uint32_t MsUntilFrame(const components::FrameClock* clock, bool active, uint32_t cap) {
    if (!clock) return cap;
    const uint64_t us = clock->UsUntilDue(Microseconds(), active);
    // Rounds up, 1001 us to 2 ms, so that the loop does not wake before the frame is due;
    // UINT64_MAX plus 999 would wrap to a wait of 0.
    return us == UINT64_MAX ? cap : static_cast<uint32_t>(std::min<uint64_t>(cap, (us + 999) / 1000));
}

void RunEndingHandler(const std::function<void()>& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& e) {
        ReportOnStandardError(e.what());
    } catch (...) {
        ReportOnStandardError("the ending failed");
    }
}

}  // namespace veltany::platform
