#pragma once

#include <chrono>
#include <cstdint>

namespace veltany::platform {

// The loop's clocks, on the system's monotonic counter: microseconds for the frames, and the
// millisecond count the timers and the hint run on (it wraps, as the desktop's tick count does).
inline uint64_t Microseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
inline uint32_t Milliseconds() { return static_cast<uint32_t>(Microseconds() / 1000); }

}  // namespace veltany::platform
