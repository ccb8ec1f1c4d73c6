#pragma once

#include <string>

#include "platform/Sdl.h"

namespace veltany::platform {

// Writes a surface as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(SDL_Surface* surface, const std::string& path);

}  // namespace veltany::platform
