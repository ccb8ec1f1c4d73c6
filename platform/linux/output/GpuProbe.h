#pragma once

#include "platform/linux/drawing/Sdl.h"

struct SDL_Window;

namespace veltany::platform {

// A vsync'd renderer only where a GPU draws it; null where OpenGL would run on the CPU.
SdlRenderer CreateGpuRenderer(SDL_Window* window);

}  // namespace veltany::platform
