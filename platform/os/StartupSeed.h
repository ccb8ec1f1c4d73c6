#pragma once

#include <cstdint>

namespace veltany::platform {

// The lower 32 bits of the high-resolution counter, or the millisecond ticks without one.
uint32_t StartupSeed();

}  // namespace veltany::platform
