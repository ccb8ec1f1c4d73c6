#pragma once

#include <exception>
#include <string>
#include <vector>

namespace veltany::platform {

class ErrorBox;
class Window;

inline constexpr const char* ApplicationTitle = "Veltany";

// The loop a box runs in until it is answered: the button chosen, or -1 when the program ends.
class ModalLoop {
public:
    virtual int RunModal(ErrorBox& box) = 0;

protected:
    ~ModalLoop() = default;
};

// The program's error box: the message with a full stop, under the program's name, modal to the
// main window and run in the loop it is handed. Where no box can be made, the message goes to
// standard error.
class ErrorReports {
public:
    ErrorReports(Window& main, ModalLoop& loop) : main_(main), loop_(loop) {}

    void Show(const std::string& message);
    // The same box with a way out: true when the user chose the second button, or when no box
    // could be shown (then a close must not hang on a question nobody sees).
    bool ShowWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel);

private:
    // The platform's box: the button chosen, -1 when the program ends meanwhile, -2 when no box
    // could be made.
    int Ask(const std::string& message, std::vector<std::string> buttons);

    Window& main_;
    ModalLoop& loop_;
};

// "Veltany: message." on standard error, for where no box may wait for the user.
void ReportOnStandardError(const std::string& message);

// A message as the reports give it: with a full stop at its end.
std::string WithFullStop(const std::string& message);

// Runs a handler of the loop's: any exception it throws is shown in the error box, and the loop
// carries on.
template <typename F>
void Guarded(ErrorReports& reports, F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        reports.Show(e.what());
    } catch (...) {
        reports.Show("An unknown error occurred");
    }
}

}  // namespace veltany::platform
