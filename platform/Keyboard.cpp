/*
 * Turns SDL key events into the Shift and Alt state and the key numbers that handlers work with.
 * The state builds up in one shared object and is only as current as the last event given to
 * Track, while the key numbers are worked out from a single event alone.
 */
#include "platform/Keyboard.h"

#include <SDL.h>

namespace veltany::platform {

void KeyboardState::Track(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
    const bool down = e.type == SDL_KEYDOWN;
    // Left and right are kept apart so that letting go of one Shift while the other is held still
    // reads as down.
    switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_LSHIFT: leftShift_ = down; break;
        case SDL_SCANCODE_RSHIFT: rightShift_ = down; break;
        case SDL_SCANCODE_LALT: leftAlt_ = down; break;
        case SDL_SCANCODE_RALT: rightAlt_ = down; break;
        default: break;
    }
}

KeyboardState& Keyboard() {
    static KeyboardState state;
    return state;
}

int VirtualKey(const SDL_Event& e) {
    const SDL_Keysym& k = e.key.keysym;
    const bool numLock = (k.mod & KMOD_NUM) != 0;
    // With Num Lock on, keypad 8 matches nothing here and ends as 255.
    if (k.sym == SDLK_UP || (k.sym == SDLK_KP_8 && !numLock)) return 38;
    if (k.sym == SDLK_DOWN || (k.sym == SDLK_KP_2 && !numLock)) return 40;
    // SDL's letter codes are lower case: 'a' (97) gives 65.
    if (k.sym >= 'a' && k.sym <= 'z') return static_cast<int>(k.sym - 'a' + 'A');
    if (k.sym >= '0' && k.sym <= '9') return static_cast<int>(k.sym);
    switch (k.sym) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL: case SDLK_RCTRL: return 17;
        case SDLK_LALT: case SDLK_RALT: return 18;
        case SDLK_LEFT: return 37;
        case SDLK_RIGHT: return 39;
        case SDLK_SPACE: return 32;
        case SDLK_RETURN: return 13;
        case SDLK_ESCAPE: return 27;
        default: return 255;
    }
}

bool IsDialogKey(const SDL_Event& e) {
    return e.key.keysym.sym == SDLK_TAB && (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0;
}

}  // namespace veltany::platform
