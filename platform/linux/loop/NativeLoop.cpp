#include "platform/linux/loop/NativeLoop.h"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/Window.h"
#include "platform/linux/errorbox/ErrorBox.h"
#include "platform/linux/events/Events.h"
#include "platform/linux/loop/SdlHints.h"
#include "platform/linux/loop/Wait.h"
#include "platform/linux/os/SessionBus.h"
#include "platform/linux/os/Signals.h"
#include "platform/linux/window/NativeWindow.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

namespace {

// SDL's X11 backend reports a focus change only at a pump some 200 ms after it: wake for it.
constexpr uint32_t MaxSleep = 250;

uint64_t Microseconds() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t counter = SDL_GetPerformanceCounter();
    return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

}  // namespace

Application::Application() : native_(std::make_unique<NativeLoop>(*this)) {}
Application::~Application() = default;
void Application::SetFrameClock(components::FrameClock& clock) { native_->SetFrameClock(clock); }
void Application::AddTimer(components::WindowTimer& timer) { native_->AddTimer(timer); }
int Application::Run(Window& mainWindow, ErrorReports& reports) { return native_->Run(mainWindow.Native(), reports); }
int Application::RunModal(ErrorBox& box) { return native_->RunModal(box); }

NativeLoop::NativeLoop(Application& self) : self_(self) {
    SetSdlHints();
    NeverLaunchASessionBus();
    WatchTerminationSignals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    SDL_StopTextInput();
    try {
        RequireVisibleDisplay();
    } catch (...) {
        SDL_Quit();
        throw;
    }
}

NativeLoop::~NativeLoop() { SDL_Quit(); }

int NativeLoop::Run(NativeWindow& mainWindow, ErrorReports& reports) {
    main_ = &mainWindow;
    reports_ = &reports;
    OnDisplayConnectionLost(mainWindow.Sdl(), [this] {
        if (self_.OnTerminate) self_.OnTerminate();
    });
    // The handler reaches the form's members: it lives no longer than this loop.
    struct Forget {
        ~Forget() { ForgetDisplayConnectionLost(); }
    } forget;
    for (components::WindowTimer* timer : timers_) timer->Start(SDL_GetTicks());
    Guarded([&] { mainWindow.Show(); });
    while (!ended_) Pass(nullptr);
    return status_;
}

int NativeLoop::RunModal(ErrorBox& box) {
    // Before the loop runs there is nothing to be modal to: the report goes to standard error.
    if (!main_) throw std::logic_error("the loop does not run yet");
    while (!ended_ && !box.Answered()) Pass(&box);
    return box.Answered() ? box.Answer() : -1;
}

void NativeLoop::Pass(ErrorBox* modal) {
    SDL_Event e;
    while (!ended_ && NextEvent(e)) Dispatch(e, modal);
    if (!ended_ && TakeResetRequest()) {
        if (self_.OnReset) Guarded(self_.OnReset);
        else Terminate();
    }
    if (!ended_ && TerminationRequested()) Terminate();
    if (ended_ || (modal && modal->Answered())) return;
    Tick();
    if (ended_) return;
    if (!modal) DrawFrame();
    Sleep(modal);
}

void NativeLoop::Dispatch(const SDL_Event& e, ErrorBox* modal) {
    Guarded([&] {
        if (modal && modal->Owns(e)) modal->HandleEvent(e);
        else main_->HandleEvent(e, modal != nullptr);
    });
    if (!modal && main_->CloseRequested()) ended_ = true;
}

void NativeLoop::Tick() {
    const uint32_t now = SDL_GetTicks();
    for (components::WindowTimer* timer : timers_) Guarded([&] { timer->FireIfDue(now); });
    main_->Tick(now);
    if (main_->CloseRequested()) ended_ = true;
}

void NativeLoop::DrawFrame() {
    if (!frameClock_) return;
    Guarded([&] { frameClock_->FireIfDue(Microseconds(), main_->Active(), Microseconds); });
}

// The only place the loop waits: for an event, or until the next tick, frame or hint change.
void NativeLoop::Sleep(ErrorBox* modal) {
    const uint32_t now = SDL_GetTicks();
    uint32_t wait = std::min(MaxSleep, main_->MsUntilChange(now));
    for (const components::WindowTimer* timer : timers_) wait = std::min(wait, timer->MsUntilDue(now));
    if (frameClock_ && !modal) {
        const uint64_t us = frameClock_->UsUntilDue(Microseconds(), main_->Active());
        if (us != UINT64_MAX) wait = static_cast<uint32_t>(std::min<uint64_t>(wait, (us + 999) / 1000));
    }
    if (wait > 0) WaitForEvents(main_->Sdl(), wait);
}

// A signal ends the program: the handler saves what it can, a failure goes to standard error.
void NativeLoop::Terminate() {
    ended_ = true;
    status_ = 0;
    if (self_.OnTerminate) {
        try {
            self_.OnTerminate();
        } catch (const std::exception& e) {
            ReportOnStandardError(e.what());
        } catch (...) {  // nothing may leave through the signal or Xlib path that brought the end here
            ReportOnStandardError("the ending failed");
        }
    }
    ExitWithinSeconds(1);
}

template <typename F>
void NativeLoop::Guarded(F&& handler) {
    platform::Guarded(*reports_, std::forward<F>(handler));
}

}  // namespace veltany::platform
