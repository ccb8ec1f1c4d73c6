#pragma once

#include <cstdint>
#include <functional>

#include "components/Clocks.h"
#include "platform/ErrorReports.h"

namespace veltany::platform {

// The steps every platform's message loop takes alike; each platform waits and dispatches in its
// own way around them.

// Draws a frame when one is due (none while the window is inactive); an exception goes to the reports.
void DrawFrameIfDue(components::FrameClock* clock, bool active, ErrorReports& reports);

// Milliseconds until the next frame is due, at most cap (cap where none is due).
uint32_t MsUntilFrame(const components::FrameClock* clock, bool active, uint32_t cap);

// The program ends (a signal, the session, the display gone): the handler saves what it can, and
// nothing it throws leaves through the system's path that brought the end here.
void RunEndingHandler(const std::function<void()>& handler);

}  // namespace veltany::platform
