#pragma once

#include <cstdint>

union SDL_Event;

namespace veltany::platform {

// Shift and Alt as the events handled so far left them, the way the desktop's keyboard state
// follows its message queue (SDL's own array already reflects events not yet handled).
class KeyboardState {
public:
    void Track(const SDL_Event& e);
    bool ShiftDown() const { return leftShift_ || rightShift_; }
    bool AltDown() const { return leftAlt_ || rightAlt_; }

private:
    bool leftShift_ = false, rightShift_ = false, leftAlt_ = false, rightAlt_ = false;
};

KeyboardState& Keyboard();

// The desktop's key number for a key-down: 38 for Up, 40 for Down (the keypad's too, without Num Lock).
int VirtualKey(const SDL_Event& e);

// Tab and Shift+Tab belong to the window's own dialog keys and reach no handler.
bool IsDialogKey(const SDL_Event& e);

}  // namespace veltany::platform
