// What the error reports do the same on every platform; the box itself (Ask) is the platform's.
#include "platform/ErrorReports.h"

#include <cstdio>

namespace veltany::platform {

std::string WithFullStop(const std::string& message) {
    return !message.empty() && message.back() == '.' ? message : message + ".";
}

void ReportOnStandardError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ApplicationTitle, WithFullStop(message).c_str());
    std::fflush(stderr);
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
