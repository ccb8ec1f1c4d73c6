#pragma once

#include <cstdint>

union SDL_Event;

namespace veltany::platform {

// Where every event enters the program: the next one the window system has, false when there is
// none. SDL's own quit request is left out: signals come through our own handlers.
bool NextEvent(SDL_Event& e);

// The window an event belongs to; 0 for events of no window.
uint32_t WindowIdOf(const SDL_Event& e);

// A wheel event's turn in notches, positive away from the user, whichever way the user's
// setting scrolls the content; fine-grained wheels give parts of a notch.
float WheelNotches(const SDL_Event& e);

}  // namespace veltany::platform
