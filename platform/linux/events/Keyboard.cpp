#include "platform/linux/events/Keyboard.h"

#include <SDL.h>

#include "control/Commands.h"

namespace veltany::platform {

void KeyboardState::Track(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return;
    const bool down = e.type == SDL_KEYDOWN;
    switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_LSHIFT: leftShift_ = down; break;
        case SDL_SCANCODE_RSHIFT: rightShift_ = down; break;
        case SDL_SCANCODE_LALT: leftAlt_ = down; break;
        case SDL_SCANCODE_RALT: rightAlt_ = down; break;
        default: break;
    }
}

int VirtualKeyOf(const SDL_Event& e) {
    const SDL_Keysym& k = e.key.keysym;
    const bool numLock = (k.mod & KMOD_NUM) != 0;
    if (k.sym == SDLK_UP || (k.sym == SDLK_KP_8 && !numLock)) return control::VkUp;
    if (k.sym == SDLK_DOWN || (k.sym == SDLK_KP_2 && !numLock)) return control::VkDown;
    return 0;
}

bool IsDialogKey(const SDL_Event& e) {
    return e.key.keysym.sym == SDLK_TAB && (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0;
}

}  // namespace veltany::platform
