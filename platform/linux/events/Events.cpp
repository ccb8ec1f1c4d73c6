/*
 * Takes events from SDL's queue and reads from their differing layouts the window and the wheel's
 * turn.
 */
#include "platform/linux/events/Events.h"

#include <SDL.h>

namespace veltany::platform {

bool NextEvent(SDL_Event& e) {
    while (SDL_PollEvent(&e)) {
        // A quit request is dropped and the loop goes on, so an event queued behind it is still
        // returned.
        if (e.type != SDL_QUIT) return true;
    }
    return false;
}

uint32_t WindowIdOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e.key.windowID;
        case SDL_TEXTINPUT: return e.text.windowID;
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_MOUSEWHEEL: return e.wheel.windowID;
        default: return 0;
    }
}

float WheelNotches(const SDL_Event& e) {
    // SDL reverses the sign when scrolling is flipped; negating undoes that.
    return e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
}

}  // namespace veltany::platform
