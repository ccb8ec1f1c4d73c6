#pragma once

#include "control/Modifiers.h"

union SDL_Event;

namespace veltany::platform {

// The keys the program tells apart; every other key is Other.
enum class Key { Up, Down, Other };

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

// Up and Down, the keypad's too without Num Lock.
Key KeyOf(const SDL_Event& e);

// Tab and Shift+Tab belong to the window's own dialog keys and reach no handler.
bool IsDialogKey(const SDL_Event& e);

}  // namespace veltany::platform
