#pragma once

#include <string>

struct SDL_Surface;

namespace veltany::platform {

// Writes a 32-bit surface as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(SDL_Surface* surface, const std::string& path);

}  // namespace veltany::platform
