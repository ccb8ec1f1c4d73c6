// What the error reports do, the same on every platform; the box itself is the platform's loop's.
#include "platform/ErrorReports.h"

#include <cstdio>

#include "platform/Window.h"

namespace veltany::platform {

int ErrorReports::Ask(const std::string& message, std::vector<std::string> buttons, std::string& whyNoBox) {
    // Over another program's window (a screensaver's) no box may wait for an answer.
    if (main_.DrawsIntoAHostWindow()) return -2;
    try {
        return loop_.RunModal(ApplicationTitle, WithFullStop(message), buttons);
    } catch (const std::exception& e) {
        whyNoBox = e.what();
        return -2;
    }
}

std::string WithFullStop(const std::string& message) {
    return !message.empty() && message.back() == '.' ? message : message + ".";
}

void ReportOnStandardError(const std::string& message, const std::string& cause) {
    const std::string because = cause.empty() ? "" : " (" + cause + ")";
    std::fprintf(stderr, "%s: %s%s\n", ApplicationTitle, WithFullStop(message).c_str(), because.c_str());
    std::fflush(stderr);
}

namespace {

// Shown in the box or not, a message with a cause goes to standard error too; one the box could
// not show goes there with the box's own failure.
void Kept(const std::string& message, const std::string& cause, bool boxed, const std::string& whyNoBox) {
    if (!boxed) {
        ReportOnStandardError(message, whyNoBox.empty() ? cause : (cause.empty() ? "" : cause + "; ") +
                                                                      "no error box: " + whyNoBox);
    } else if (!cause.empty()) {
        ReportOnStandardError(message, cause);
    }
}

}  // namespace

void ErrorReports::Show(const std::string& message, const std::string& cause) {
    std::string whyNoBox;
    Kept(message, cause, Ask(message, {"OK"}, whyNoBox) != -2, whyNoBox);
}

bool ErrorReports::ShowWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel,
                                  const std::string& cause) {
    std::string whyNoBox;
    const int chosen = Ask(message, {stayLabel, escapeLabel}, whyNoBox);
    Kept(message, cause, chosen != -2, whyNoBox);
    return chosen == 1 || chosen == -2;
}

}  // namespace veltany::platform
