#pragma once

#include "control/Modifiers.h"

union SDL_Event;

namespace veltany::platform {

// Follows Shift and Alt through the events handled so far, the way the desktop's keyboard state
// follows its message queue (SDL's own array already reflects events not yet handled).
class KeyboardState {
public:
    void Track(const SDL_Event& e);
    // Shift and Alt as held at the moment an event is handled.
    control::Modifiers Held() const { return {leftShift_ || rightShift_, leftAlt_ || rightAlt_}; }

private:
    bool leftShift_ = false, rightShift_ = false, leftAlt_ = false, rightAlt_ = false;
};

// The desktop's virtual-key code of a key press, the one translation a key goes through: Up and
// Down, the keypad's too without Num Lock; 0 for every key the program does not tell apart.
int VirtualKeyOf(const SDL_Event& e);

// Tab and Shift+Tab belong to the window's own dialog keys and reach no handler.
bool IsDialogKey(const SDL_Event& e);

}  // namespace veltany::platform
