#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/Clock.h"
#include "platform/shared/LoopSteps.h"
#include "platform/shared/NativeParts.h"
#include "platform/Window.h"
#include "platform/linux/errorbox/ErrorBox.h"
#include "platform/linux/os/Signals.h"
#include "platform/linux/window/NativeWindow.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

#include "platform/shared/Application.inl"

// The message loop on Xlib: the X server's events dispatched, the timers ticked, the frames
// drawn, and one wait, on the connection and the signals, for the next thing to do.
namespace {

// A signal ends the program: the handler saves what it can, a failure goes to standard error.
void Terminate(NativeLoop& loop) {
    loop.ended_ = true;
    loop.status_ = 0;
    RunEndingHandler(loop.self_.OnTerminate);
    ExitWithinSeconds(1);
}

void Dispatch(NativeLoop& loop, XEvent& e, ErrorBox* modal) {
    loop.Guarded([&] {
        if (modal && modal->Owns(e)) modal->HandleEvent(e);
        else loop.main_->HandleEvent(e, modal != nullptr);
    });
    if (!modal && loop.main_->CloseRequested()) loop.ended_ = true;
}

void Tick(NativeLoop& loop) {
    const uint32_t now = Milliseconds();
    for (components::WindowTimer* timer : loop.timers_) loop.Guarded([&] { timer->FireIfDue(now); });
    loop.main_->Tick(now);
    if (loop.main_->CloseRequested()) loop.ended_ = true;
}

// The only place the program waits: for an event, a signal, or the next tick, frame or hint
// change. A signal that came since the loop last looked has left a byte in the wake pipe, so the
// poll returns at once instead of sleeping through it.
void Sleep(NativeLoop& loop, ErrorBox* modal) {
    const uint32_t now = Milliseconds();
    uint32_t wait = loop.main_->MsUntilChange(now);
    for (const components::WindowTimer* timer : loop.timers_) wait = std::min(wait, timer->MsUntilDue(now));
    if (!modal) wait = MsUntilFrame(loop.frameClock_, loop.main_->Active(), wait);
    ::Display* display = Connection();
    if (wait == 0 || XEventsQueued(display, QueuedAfterFlush) > 0) return;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    const int timeout = wait > 60000 ? 60000 : static_cast<int>(wait);
    if (::poll(fds, SignalWakeFd() >= 0 ? 2 : 1, timeout) > 0 && (fds[1].revents & POLLIN)) DrainSignalWakes();
}

// One pass: the events, a reset or a signal, the timers, a frame (none under a box), the wait.
void Pass(NativeLoop& loop, ErrorBox* modal) {
    ::Display* display = Connection();
    while (!loop.ended_ && XPending(display) > 0) {
        XEvent e;
        XNextEvent(display, &e);
        Dispatch(loop, e, modal);
        if (modal && modal->Answered()) break;  // what follows the answer belongs to the window again
    }
    if (!loop.ended_ && TakeResetRequest()) {
        if (loop.self_.OnReset) loop.Guarded(loop.self_.OnReset);
        else Terminate(loop);
    }
    if (!loop.ended_ && (TerminationRequested() || loop.main_->Destroyed())) Terminate(loop);
    if (loop.ended_ || (modal && modal->Answered())) return;
    Tick(loop);
    if (loop.ended_) return;
    if (!modal) DrawFrameIfDue(loop.frameClock_, loop.main_->Active(), *loop.reports_);
    Sleep(loop, modal);
}

}  // namespace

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
    while (!ended_) Pass(*this, nullptr);
    return status_;
}

// The loop runs with the box up until it is answered.
int NativeLoop::RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    RequireRunning();
    ErrorBox box(title, message, buttons, main_->Target().window);
    while (!ended_ && !box.Answered()) Pass(*this, &box);
    return box.Answered() ? box.Answer() : -1;
}

}  // namespace veltany::platform
