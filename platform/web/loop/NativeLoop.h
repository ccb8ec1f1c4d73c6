#pragma once

#include <cstdint>
#include <vector>

#include "platform/Application.h"

namespace veltany::platform {

class NativeWindow;

// The message loop on the page: the browser calls it, at each of the display's refreshes
// (requestAnimationFrame) for the frames and the page's events, and on a timer of its own for
// the one-second tick while the page is hidden and draws none. A box waits for its answer in
// the page's own time (the loop sleeps between passes, the browser running on meanwhile).
class NativeLoop {
public:
    explicit NativeLoop(Application& self);
    ~NativeLoop();
    NativeLoop(const NativeLoop&) = delete;
    NativeLoop& operator=(const NativeLoop&) = delete;

    void SetFrameClock(components::FrameClock& clock) { frameClock_ = &clock; }
    void AddTimer(components::WindowTimer& timer) { timers_.push_back(&timer); }
    // Hands the page to the browser's loop and does not return: what the program made before it
    // stays alive for the page's life.
    int Run(NativeWindow& mainWindow, ErrorReports& reports);
    int RunModal(ErrorBox& box);

    void Pass(ErrorBox* modal, bool frame);
    void Terminate();  // the page goes (closed, reloaded, left): the settings are saved
    void Resume();     // it comes back from the browser's cache

private:
    template <typename F>
    void Guarded(F&& handler);

    Application& self_;
    NativeWindow* main_ = nullptr;
    ErrorReports* reports_ = nullptr;
    components::FrameClock* frameClock_ = nullptr;
    std::vector<components::WindowTimer*> timers_;
    bool modal_ = false;  // a box is up: the browser's own calls leave the passes to it
    bool ended_ = false;
};

}  // namespace veltany::platform
