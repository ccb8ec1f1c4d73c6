#include "platform/ErrorReports.h"

#include <cstdio>
#include <exception>

#include "platform/Window.h"
#include "platform/linux/errorbox/ErrorBox.h"
#include "platform/linux/window/NativeWindow.h"

namespace veltany::platform {

namespace {

std::string WithFullStop(const std::string& message) {
    return !message.empty() && message.back() == '.' ? message : message + ".";
}

}  // namespace

// The button chosen; -1 when the program ends meanwhile, -2 when no box could be made.
int ErrorReports::Ask(const std::string& message, std::vector<std::string> buttons) {
    // Over another program's window (a screensaver's) no box may wait for an answer.
    if (!main_.Native().Sdl() || main_.DrawsIntoAHostWindow()) return -2;
    try {
        ErrorBox box(ApplicationTitle, WithFullStop(message), std::move(buttons), main_.Native().Sdl());
        return loop_.RunModal(box);
    } catch (const std::exception&) {
        return -2;
    }
}

void ReportOnStandardError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ApplicationTitle, WithFullStop(message).c_str());
}

void ErrorReports::Show(const std::string& message) {
    if (Ask(message, {"OK"}) == -2) ReportOnStandardError(message);
}

bool ErrorReports::ShowWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel) {
    const int chosen = Ask(message, {stayLabel, escapeLabel});
    if (chosen == -2) ReportOnStandardError(message);
    return chosen == 1 || chosen == -2;
}

}  // namespace veltany::platform
