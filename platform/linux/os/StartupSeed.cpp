#include <time.h>

#include "platform/System.h"

namespace veltany::platform {

// The high-resolution counter is the monotonic clock's nanoseconds.
uint32_t StartupSeed() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec));
}

}  // namespace veltany::platform
