#pragma once

#include <cstdint>
#include <string>

namespace veltany::platform {

// Pixels of 0x00RRGGBB, row by row, as the bytes of an 8-bit RGB PNG file, by the system's encoder;
// empty where it cannot be had.
std::string EncodePng(const uint32_t* pixels, int width, int height);

}  // namespace veltany::platform
