#include "platform/windows/os/Windows.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/shared/LoopSteps.h"
#include "platform/shared/NativeParts.h"
#include "platform/Window.h"
#include "platform/windows/errorbox/ErrorBox.h"
#include "platform/windows/window/NativeWindow.h"

namespace veltany::platform {

#include "platform/shared/Application.inl"

// The message loop on Win32: messages dispatched, frames drawn in the idle time, and one wait
// for the next message or the next frame.
namespace {

// The session ends: the handler saves what it can, a failure goes to standard error.
void Terminate(NativeLoop& loop) {
    loop.ended_ = true;
    RunEndingHandler(loop.self_.OnTerminate);
}

void Dispatch(NativeLoop& loop) {
    MSG message;
    while (!loop.ended_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            loop.ended_ = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (loop.main_->CloseRequested()) loop.ended_ = true;
}

// The only place the loop waits: for a message, or until the next frame is due.
void Sleep(NativeLoop& loop) {
    const DWORD wait = loop.frameClock_ ? MsUntilFrame(loop.frameClock_, loop.main_->Active(), 1000) : INFINITE;
    if (wait > 0) MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

// Sleeps of a millisecond, not of the system's default 15.6, so the frame clock keeps time.
NativeLoop::NativeLoop(Application& self) : NativeLoopPart(self) { timeBeginPeriod(1); }
NativeLoop::~NativeLoop() { timeEndPeriod(1); }

// The system's box runs the system's own loop until it is answered: the window timers go on
// meanwhile, no frame is drawn, and the system keeps input from the main window.
int NativeLoop::RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    RequireRunning();
    return AskInABox(main_->Handle(), title, message, buttons);
}

int NativeLoop::Run(NativeWindow& mainWindow, ErrorReports& reports) {
    Begin(mainWindow, reports);
    main_->Guard = [this](const std::function<void()>& handler) { Guarded(handler); };
    // A window timer is the system's, as the desktop's timer component is: it ticks under a
    // box and during a move, when this loop does not run.
    main_->OnTimer = [this](UINT_PTR id) {
        if (id >= 1 && id <= timers_.size()) {
            components::WindowTimer* timer = timers_[id - 1];
            if (timer->Enabled && timer->OnTimer) Guarded(timer->OnTimer);
        }
    };
    main_->OnEndSession = [this] { Terminate(*this); };
    main_->OnSessionEnding = [this] {
        std::string why;
        if (self_.OnSessionEnding) RunEndingHandler([&] { why = self_.OnSessionEnding(); });
        return why;
    };
    for (std::size_t i = 0; i < timers_.size(); ++i) SetTimer(main_->Handle(), i + 1, timers_[i]->Interval, nullptr);
    Guarded([&] { main_->Show(); });
    while (!ended_) {
        Dispatch(*this);
        if (ended_) break;
        DrawFrameIfDue(frameClock_, main_->Active(), *reports_);
        Sleep(*this);
    }
    return status_;
}

}  // namespace veltany::platform
