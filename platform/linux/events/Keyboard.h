#pragma once

#include <X11/Xlib.h>

#include "control/Modifiers.h"

namespace veltany::platform {

// Shift and Alt as the event says they were held when it happened.
control::Modifiers ModifiersOf(unsigned int state);

// The desktop's virtual-key code of a key press, the one translation a key goes through: Up and
// Down, the keypad's too without Num Lock; 0 for every key the program does not tell apart.
int VirtualKeyOf(XKeyEvent& e);

// Tab and Shift+Tab belong to the window's own dialog keys and reach no handler.
bool IsDialogKey(XKeyEvent& e);

// A wheel's notch as X reports it, a press of button 4 (away from the user) or 5: +1, -1, else 0.
int WheelNotchOf(const XButtonEvent& e);

}  // namespace veltany::platform
