#pragma once

#include <string>
#include <vector>

namespace veltany::platform {

// The program's own error box as the page shows it: a dialog over the canvas with the error
// sign, the message and its buttons, the first with the focus. Return and Space choose the
// button with the focus (Tab and the arrows move it), Escape means the first. A page cannot wait
// inside a call for its reader, so the box stays up after the call that opened it, until it is
// answered; meanwhile the loop runs modal to it.
class ErrorBox {
public:
    ErrorBox(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

    static bool Up();  // a box is shown, not yet answered
};

}  // namespace veltany::platform
