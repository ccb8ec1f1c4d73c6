#pragma once

#include <string>

#include "platform/shared/PixelBuffer.h"

namespace veltany::platform {

// A picture as the bytes of an 8-bit RGB PNG file; empty when it cannot be encoded.
std::string EncodePng(const PixelBuffer& picture);

}  // namespace veltany::platform
