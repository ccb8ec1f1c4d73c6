#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltany::platform {

class Window;

inline constexpr const char* ApplicationTitle = "Veltany";

// The loop a box runs in: one meaning on every platform.
class ModalLoop {
public:
    // Shows the platform's box (the title, the message, a button each label), modal to the main
    // window: while it is up no input reaches the window and no frame is drawn, the timers go on.
    // The caller gets the button chosen, or -1 when the program ends before an answer. A page
    // cannot wait inside a call for its reader: there the caller gets 0 at once, the first button,
    // which leaves everything as it is on every platform (Escape and the close button mean it
    // too), and the box stays up, modal, until it is answered; its answer then changes nothing
    // more. Throws where no box can be shown (before the loop runs, without a font or a window).
    virtual int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) = 0;

protected:
    ~ModalLoop() = default;
};

// The program's error box: the message with a full stop, under the program's name, modal to the
// main window and run in the loop it is handed. Where no box can be made, the message goes to
// standard error.
class ErrorReports {
public:
    ErrorReports(Window& main, ModalLoop& loop) : main_(main), loop_(loop) {}

    // The box shows the message alone; its cause (what failed, in the system's words) goes to
    // standard error with it, so that it is kept wherever the box is read.
    void Show(const std::string& message, const std::string& cause = {});
    // The same box with a way out: true when the user chose the second button, or when no box
    // could be shown (then a close must not hang on a question nobody sees).
    bool ShowWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel,
                        const std::string& cause = {});

private:
    // The box, asked of the loop: the button chosen, -1 when the program ends meanwhile, -2 when
    // no box could be made (none over another program's window), and then why in whyNoBox where
    // something failed.
    int Ask(const std::string& message, std::vector<std::string> buttons, std::string& whyNoBox);

    Window& main_;
    ModalLoop& loop_;
};

// A failure whose message is the one the user is shown, with what failed beside it: the call and
// the system's words.
class CausedError : public std::runtime_error {
public:
    CausedError(const std::string& message, std::string cause) : std::runtime_error(message), cause_(std::move(cause)) {}
    const std::string& Cause() const { return cause_; }

private:
    std::string cause_;
};

// "Veltany: message." on standard error, for where no box may wait for the user, with the cause
// after it in brackets where there is one.
void ReportOnStandardError(const std::string& message, const std::string& cause = {});

// A message as the reports give it: with a full stop at its end.
std::string WithFullStop(const std::string& message);

// Runs a handler of the loop's: any exception it throws is shown in the error box, and the loop
// carries on.
template <typename F>
void Guarded(ErrorReports& reports, F&& handler) {
    try {
        handler();
    } catch (const CausedError& e) {
        reports.Show(e.what(), e.Cause());
    } catch (const std::exception& e) {
        reports.Show(e.what());
    } catch (...) {
        reports.Show("An unknown error occurred");
    }
}

}  // namespace veltany::platform
