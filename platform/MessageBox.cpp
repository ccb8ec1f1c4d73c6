#include "platform/MessageBox.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "platform/Application.h"
#include "platform/ErrorBox.h"
#include "platform/Window.h"

namespace veltany::platform {

namespace {

std::string WithFullStop(const std::string& message) {
    return !message.empty() && message.back() == '.' ? message : message + ".";
}

// The button chosen; -1 when the program ends meanwhile, -2 when no box could be made.
int Ask(const std::string& message, std::vector<std::string> buttons) {
    Application* app = Application::Current();
    // Over another program's window (a screensaver's) no box may wait for an answer.
    if (!app || !app->MainWindow() || app->MainWindow()->DrawsIntoAHostWindow()) return -2;
    try {
        ErrorBox box(ApplicationTitle, WithFullStop(message), std::move(buttons), app->MainWindow()->Native());
        return app->RunModal(box);
    } catch (const std::exception&) {
        return -2;
    }
}

}  // namespace

void ReportOnStandardError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ApplicationTitle, WithFullStop(message).c_str());
}

void ShowError(const std::string& message) {
    if (Ask(message, {"OK"}) == -2) ReportOnStandardError(message);
}

bool ShowErrorWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel) {
    const int chosen = Ask(message, {stayLabel, escapeLabel});
    if (chosen == -2) ReportOnStandardError(message);
    return chosen == 1 || chosen == -2;
}

}  // namespace veltany::platform
