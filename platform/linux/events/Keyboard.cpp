#include "platform/linux/events/Keyboard.h"

#include <X11/keysym.h>
#include <X11/Xutil.h>

#include "control/Commands.h"
#include "platform/DialogKeys.h"

namespace veltany::platform {

control::Modifiers ModifiersOf(unsigned int state) { return {(state & ShiftMask) != 0, (state & Mod1Mask) != 0}; }

int VirtualKeyOf(XKeyEvent& e) {
    // The keysym as the keyboard's state gives it: the keypad's 8 is Up while Num Lock is off.
    KeySym sym = NoSymbol;
    XLookupString(&e, nullptr, 0, &sym, nullptr);
    if (sym == XK_Up || sym == XK_KP_Up) return control::VkUp;
    if (sym == XK_Down || sym == XK_KP_Down) return control::VkDown;
    return 0;
}

bool IsDialogKey(XKeyEvent& e) {
    return IsDialogKey(XLookupKeysym(&e, 0) == XK_Tab, (e.state & ControlMask) != 0, (e.state & Mod1Mask) != 0);
}

int WheelNotchOf(const XButtonEvent& e) { return e.button == Button4 ? 1 : e.button == Button5 ? -1 : 0; }

}  // namespace veltany::platform
