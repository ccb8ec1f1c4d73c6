#pragma once

#include <string>

#include "platform/linux/drawing/Sdl.h"

namespace veltany::platform {

// A surface as the bytes of an 8-bit RGB PNG file; empty when it cannot be encoded.
std::string EncodePng(SDL_Surface* surface);

}  // namespace veltany::platform
