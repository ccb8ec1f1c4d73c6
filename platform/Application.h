#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace veltany::platform {

class Window;
class FrameClock;
class WindowTimer;

// The message loop: events first, then the window timers, then a frame in idle time.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // A termination signal: the handler runs, and the loop ends whatever it says.
    std::function<void()> OnTerminateSignal;

    void Add(FrameClock& clock) { frameClock_ = &clock; }
    void Add(WindowTimer& timer) { timers_.push_back(&timer); }

    int Run(Window& mainWindow);

private:
    uint32_t MsUntilWork(uint32_t now, const Window& mainWindow) const;

    FrameClock* frameClock_ = nullptr;
    std::vector<WindowTimer*> timers_;
};

}  // namespace veltany::platform
