#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

#include "components/Clocks.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DrawingSurface.h"
#include "platform/ErrorReports.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/shared/WindowRules.h"

namespace veltany::platform {

// What every platform's own parts hold alike (platform/Platform.h lists what each defines),
// written once: each platform's class derives from its part here and adds what its system does.

class NativeWindow;

// The window's: its owner, the window's rules its events go to, and the events for what draws in it.
class NativeWindowPart {
public:
    NativeWindowPart(const NativeWindowPart&) = delete;
    NativeWindowPart& operator=(const NativeWindowPart&) = delete;

    // For what draws in the window.
    std::function<void()> OnShow;   // just before the window is first shown
    std::function<void()> OnShown;  // once it is, for what must wait for that
    std::function<void()> OnPaint;  // the whole picture must be shown again
    std::function<void()> OnMoveOrSizeEnded;

protected:
    explicit NativeWindowPart(Window& owner) : owner_(owner), rules_(owner) {}
    ~NativeWindowPart() = default;

    Window& owner_;
    WindowRules rules_;
};

// The drawing surface's: what it draws for, where its failures are shown, whether it draws texts.
class NativeSurfacePart {
public:
    NativeSurfacePart(const NativeSurfacePart&) = delete;
    NativeSurfacePart& operator=(const NativeSurfacePart&) = delete;

protected:
    NativeSurfacePart(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports)
        : self_(self), owner_(owner), reports_(reports) {}
    ~NativeSurfacePart() = default;

    DrawingSurface& self_;
    NativeWindow& owner_;
    ErrorReports& reports_;
    bool drawText_ = true;
};

// The loop's: its clocks, the window it runs for, and how a handler's exception is caught; what
// each platform's loop does between them is its own loop/NativeLoop.cpp's.
struct NativeLoopPart {
    explicit NativeLoopPart(Application& self) : self_(self) {}
    NativeLoopPart(const NativeLoopPart&) = delete;
    NativeLoopPart& operator=(const NativeLoopPart&) = delete;

    void SetFrameClock(components::FrameClock& clock) { frameClock_ = &clock; }
    void AddTimer(components::WindowTimer& timer) { timers_.push_back(&timer); }

    // The loop starts for its window: the timers count from now.
    void Begin(NativeWindow& mainWindow, ErrorReports& reports) {
        main_ = &mainWindow;
        reports_ = &reports;
        for (components::WindowTimer* timer : timers_) timer->Start(Milliseconds());
    }
    // Before the loop runs there is nothing for a box to be modal to: the report goes to standard error.
    void RequireRunning() const {
        if (!main_) throw std::logic_error("the loop does not run yet");
    }
    // An exception in a handler is shown through the reports, and the loop goes on.
    template <typename F>
    void Guarded(F&& handler) {
        platform::Guarded(*reports_, std::forward<F>(handler));
    }

    Application& self_;
    NativeWindow* main_ = nullptr;
    ErrorReports* reports_ = nullptr;
    components::FrameClock* frameClock_ = nullptr;
    std::vector<components::WindowTimer*> timers_;
    bool ended_ = false;
    int status_ = 0;
};

// The platform's part of the loop, declared once: each platform's loop/NativeLoop.cpp defines
// these, its system's waiting and dispatching around the shared steps (platform/shared/LoopSteps.h).
class NativeLoop final : public NativeLoopPart {
public:
    explicit NativeLoop(Application& self);  // throws where the window system cannot be reached
    ~NativeLoop();

    int Run(NativeWindow& mainWindow, ErrorReports& reports);
    int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);
};

}  // namespace veltany::platform
