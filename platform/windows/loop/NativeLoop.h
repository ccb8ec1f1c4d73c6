#pragma once

#include <cstdint>
#include <vector>

#include "platform/Application.h"

namespace veltany::platform {

class NativeWindow;

// The message loop on Win32: messages dispatched, frames drawn in the idle time, and one wait
// for the next message or the next frame.
class NativeLoop {
public:
    explicit NativeLoop(Application& self);
    ~NativeLoop();
    NativeLoop(const NativeLoop&) = delete;
    NativeLoop& operator=(const NativeLoop&) = delete;

    void SetFrameClock(components::FrameClock& clock) { frameClock_ = &clock; }
    void AddTimer(components::WindowTimer& timer) { timers_.push_back(&timer); }
    int Run(NativeWindow& mainWindow, ErrorReports& reports);
    int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

private:
    void Dispatch();
    void DrawFrame();
    void Sleep();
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
