#pragma once

#include <string>

#include "platform/linux/drawing/Picture.h"

namespace veltany::platform {

// A picture as the bytes of an 8-bit RGB PNG file; empty when it cannot be encoded.
std::string EncodePng(const Picture& picture);

}  // namespace veltany::platform
