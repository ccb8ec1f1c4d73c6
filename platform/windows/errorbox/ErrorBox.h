#pragma once

#include "platform/windows/os/Windows.h"

#include <string>
#include <vector>

namespace veltany::platform {

// The system's box over the owner window, run in the system's own loop until it is answered: the
// task dialog, its buttons sized to their labels (the plain box, with its own buttons, where
// there is none). Escape, Alt+F4 and the close button answer as a dialog's cancel does: the first
// button ("OK", the window stays). The button chosen; throws where no box could be shown.
int AskInABox(HWND owner, const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

}  // namespace veltany::platform
