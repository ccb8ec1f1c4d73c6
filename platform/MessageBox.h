#pragma once

#include <string>

namespace veltany::platform {

inline constexpr const char* ApplicationTitle = "Veltany";

// The program's error box: the message with a full stop, under the program's name, modal to the
// main window. Where no box can be made, the message goes to standard error.
void ShowError(const std::string& message);

// The same box with a way out: true when the user chose the second button, or when no box
// could be shown (then a close must not hang on a question nobody sees).
bool ShowErrorWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel);

// "Veltany: message." on standard error, for where no box may wait for the user.
void ReportOnStandardError(const std::string& message);

}  // namespace veltany::platform
