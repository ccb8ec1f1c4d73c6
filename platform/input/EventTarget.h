#pragma once

#include <cstdint>

union SDL_Event;

namespace veltany::platform {

// The window an event belongs to; 0 for events of no window.
uint32_t WindowIdOf(const SDL_Event& e);

}  // namespace veltany::platform
