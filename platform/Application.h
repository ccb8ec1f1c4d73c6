#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "components/Clocks.h"
#include "platform/ErrorReports.h"
#include "platform/Window.h"

namespace veltany::platform {

class NativeLoop;  // the platform's own part

// The message loop. One pass: dispatch the events, tick the timers, draw a frame when one is
// due (it presents itself), then wait for the next thing to do.
class Application : public ModalLoop {
public:
    // Starts the window system on a display that shows something; throws where there is none.
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // A termination signal or the display's connection lost: the handler runs, and the loop ends
    // whatever it says.
    std::function<void()> OnTerminate;
    // Where the system asks first (Windows, as the user signs out): the session is about to end;
    // the handler saves, and says why where it could not (empty: it may end). The system holds
    // the end with those words, so that the user sees them and may cancel.
    std::function<std::string()> OnSessionEnding;
    // A screen locker's request to start afresh: where set, it runs and the program runs on;
    // else the request ends the program as a termination does.
    std::function<void()> OnReset;
    // A new start asked for while the program runs, with the words main would be handed (the
    // page's address edited): where set, it takes them as a new start would and gives the main
    // window's shape for them, or none where they start nothing (its message said instead: the
    // window put away, resting until the next).
    std::function<std::optional<WindowShape>(int argc, char** argv)> OnStartAgain;

    void SetFrameClock(components::FrameClock& clock);
    void AddTimer(components::WindowTimer& timer);

    // An exception in a handler is shown through the reports, and the loop goes on.
    int Run(Window& mainWindow, ErrorReports& reports);
    // The box, modal to the main window, as ModalLoop says.
    int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) override;

private:
    std::unique_ptr<NativeLoop> native_;
};

}  // namespace veltany::platform
