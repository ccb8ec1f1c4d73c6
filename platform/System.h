#pragma once

#include <cstdint>
#include <string>

namespace veltany::platform {

// The running executable's folder, up to and including its last separator.
std::string ProgramDirectory();

// The lower 32 bits of the high-resolution counter, or the millisecond ticks without one.
uint32_t StartupSeed();

}  // namespace veltany::platform
