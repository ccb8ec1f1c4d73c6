#include "platform/linux/loop/NativeLoop.h"

#include <poll.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/Clock.h"
#include "platform/shared/LoopSteps.h"
#include "platform/Window.h"
#include "platform/linux/errorbox/ErrorBox.h"
#include "platform/linux/os/Signals.h"
#include "platform/linux/window/NativeWindow.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

#include "platform/shared/Application.inl"

NativeLoop::NativeLoop(Application& self) : NativeLoopPart(self) {
    WatchTerminationSignals();
    OpenConnection();
}

NativeLoop::~NativeLoop() { CloseConnection(); }

int NativeLoop::Run(NativeWindow& mainWindow, ErrorReports& reports) {
    Begin(mainWindow, reports);
    OnDisplayConnectionLost([this] { RunEndingHandler(self_.OnTerminate); });
    // The handler reaches the form's members: it lives no longer than this loop.
    struct Forget {
        ~Forget() { ForgetDisplayConnectionLost(); }
    } forget;
    Guarded([&] { mainWindow.Show(); });
    while (!ended_) Pass(nullptr);
    return status_;
}

// The loop runs with the box up until it is answered.
int NativeLoop::RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    RequireRunning();
    ErrorBox box(title, message, buttons, main_->Target().window);
    while (!ended_ && !box.Answered()) Pass(&box);
    return box.Answered() ? box.Answer() : -1;
}

void NativeLoop::Pass(ErrorBox* modal) {
    ::Display* display = Connection();
    while (!ended_ && XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        Dispatch(e, modal);
        if (modal && modal->Answered()) break;  // what follows the answer belongs to the window again
    }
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

void NativeLoop::Dispatch(XEvent& e, ErrorBox* modal) {
    Guarded([&] {
        if (modal && modal->Owns(e)) modal->HandleEvent(e);
        else main_->HandleEvent(e, modal != nullptr);
    });
    if (!modal && main_->CloseRequested()) ended_ = true;
}

void NativeLoop::Tick() {
    const uint32_t now = Milliseconds();
    for (components::WindowTimer* timer : timers_) Guarded([&] { timer->FireIfDue(now); });
    main_->Tick(now);
    if (main_->CloseRequested()) ended_ = true;
}

void NativeLoop::DrawFrame() { DrawFrameIfDue(frameClock_, main_->Active(), *reports_); }

// The only place the program waits: for an event, a signal, or the next tick, frame or hint
// change. A signal that came since the loop last looked has left a byte in the wake pipe, so the
// poll returns at once instead of sleeping through it.
void NativeLoop::Sleep(ErrorBox* modal) {
    const uint32_t now = Milliseconds();
    uint32_t wait = main_->MsUntilChange(now);
    for (const components::WindowTimer* timer : timers_) wait = std::min(wait, timer->MsUntilDue(now));
    if (!modal) wait = MsUntilFrame(frameClock_, main_->Active(), wait);
    ::Display* display = Connection();
    if (wait == 0 || XEventsQueued(display, QueuedAfterFlush) > 0) return;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    const int timeout = wait > 60000 ? 60000 : static_cast<int>(wait);
    if (::poll(fds, SignalWakeFd() >= 0 ? 2 : 1, timeout) > 0 && (fds[1].revents & POLLIN)) DrainSignalWakes();
}

// A signal ends the program: the handler saves what it can, a failure goes to standard error.
void NativeLoop::Terminate() {
    ended_ = true;
    status_ = 0;
    RunEndingHandler(self_.OnTerminate);
    ExitWithinSeconds(1);
}

}  // namespace veltany::platform
