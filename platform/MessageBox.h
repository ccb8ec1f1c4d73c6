#pragma once

#include <string>

namespace veltany::platform {

inline constexpr const char* ApplicationTitle = "Veltany";

// The desktop's error box: the message with a full stop, under the program's name.
void ShowError(const std::string& message);

// The same box with a way out: true when the user chose the second button.
bool ShowErrorWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel);

}  // namespace veltany::platform
