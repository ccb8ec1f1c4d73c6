#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/errorbox/ErrorReports.h"

union SDL_Event;

namespace veltany::platform {

class ErrorBox;
class FrameClock;
class Window;
class WindowTimer;

// The message loop. One pass: poll and dispatch the events, tick the timers, draw a frame when
// one is due (it presents itself), then sleep until the next thing to do.
class Application : public ModalLoop {
public:
    // Starts SDL on a display that shows something; throws where there is none.
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // A termination signal (TERM, INT, HUP, QUIT) or the display's connection lost: the handler
    // runs, and the loop ends whatever it says.
    std::function<void()> OnTerminate;
    // USR1: where set, the program starts afresh and runs on; else the signal ends it as TERM does.
    std::function<void()> OnReset;

    void SetFrameClock(FrameClock& clock) { frameClock_ = &clock; }
    void AddTimer(WindowTimer& timer) { timers_.push_back(&timer); }

    // An exception in a handler is shown through the reports, and the loop goes on.
    int Run(Window& mainWindow, ErrorReports& reports);
    // Runs the loop with the box up until it is answered: the main window takes no input and
    // draws no frame meanwhile, the timers go on. The button chosen, or -1 when the program ends.
    int RunModal(ErrorBox& box) override;

private:
    void Pass(ErrorBox* modal);
    void Dispatch(const SDL_Event& e, ErrorBox* modal);
    void Tick();
    void DrawFrame();
    void Sleep(ErrorBox* modal);
    void Terminate();
    template <typename F>
    void Guarded(F&& handler);

    Window* main_ = nullptr;
    ErrorReports* reports_ = nullptr;
    FrameClock* frameClock_ = nullptr;
    std::vector<WindowTimer*> timers_;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace veltany::platform
