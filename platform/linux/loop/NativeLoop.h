#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/Application.h"

namespace veltany::platform {

class ErrorBox;
class NativeWindow;

// The message loop on Xlib: the X server's events dispatched, the timers ticked, the frames
// drawn, and one wait, on the connection and the signals, for the next thing to do.
class NativeLoop {
public:
    // Connects to the display; throws where there is none.
    explicit NativeLoop(Application& self);
    ~NativeLoop();
    NativeLoop(const NativeLoop&) = delete;
    NativeLoop& operator=(const NativeLoop&) = delete;

    void SetFrameClock(components::FrameClock& clock) { frameClock_ = &clock; }
    void AddTimer(components::WindowTimer& timer) { timers_.push_back(&timer); }
    int Run(NativeWindow& mainWindow, ErrorReports& reports);
    int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

private:
    void Pass(ErrorBox* modal);
    void Dispatch(XEvent& e, ErrorBox* modal);
    void Tick();
    void DrawFrame();
    void Sleep(ErrorBox* modal);
    void Terminate();
    template <typename F>
    void Guarded(F&& handler);

    Application& self_;
    NativeWindow* main_ = nullptr;
    ErrorReports* reports_ = nullptr;
    components::FrameClock* frameClock_ = nullptr;
    std::vector<components::WindowTimer*> timers_;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace veltany::platform
