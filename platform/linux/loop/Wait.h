#pragma once

#include <cstdint>

struct SDL_Window;

namespace veltany::platform {

// The only place the program waits: until the window system has an event for us, a signal
// comes, or ms have passed.
void WaitForEvents(SDL_Window* window, uint32_t ms);

}  // namespace veltany::platform
