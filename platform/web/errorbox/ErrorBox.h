#pragma once

#include <string>
#include <vector>

namespace veltany::platform {

// The program's own error box as the page shows it: a dialog over the canvas with the error
// sign, the message and its buttons, the first with the focus. Return and Space choose the
// button with the focus (Tab and the arrows move it), Escape means the first.
class ErrorBox {
public:
    ErrorBox(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);
    ~ErrorBox();
    ErrorBox(const ErrorBox&) = delete;
    ErrorBox& operator=(const ErrorBox&) = delete;

    bool Answered() const;
    int Answer() const;
};

}  // namespace veltany::platform
