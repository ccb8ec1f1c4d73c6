#pragma once

#include <cstdint>
#include <string>

namespace veltany::components {

// A window id as screensaver hosts write it, decimal or 0x hexadecimal, at most 32 bits; 0 for
// anything else.
std::uintptr_t ParseWindowId(const std::string& text);

}  // namespace veltany::components
