#include "platform/web/loop/NativeLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <stdexcept>
#include <utility>

#include "platform/Clock.h"
#include "platform/shared/LoopSteps.h"
#include "platform/Window.h"
#include "platform/web/errorbox/ErrorBox.h"
#include "platform/web/window/NativeWindow.h"

namespace veltany::platform {

namespace {

// How often the loop looks at the timers while the page is hidden and no frame comes.
constexpr double TickInterval = 200;

NativeLoop* running = nullptr;

void OnAnimationFrame(void* self) { static_cast<NativeLoop*>(self)->Pass(true); }
void OnTick(void* self) { static_cast<NativeLoop*>(self)->Pass(false); }

// The page goes: reloaded, closed, navigated away from (no box can be shown then); or it comes
// back from the browser's cache of pages left, and runs on.
EM_JS(void, HearWhenThePageGoes, (), {
    window.addEventListener("pagehide", function() { Module._veltany_page_goes(); });
    window.addEventListener("pageshow", function(e) { if (e.persisted) Module._veltany_page_back(); });
});

}  // namespace

#include "platform/shared/Application.inl"

NativeLoop::NativeLoop(Application& self) : NativeLoopPart(self) {}

NativeLoop::~NativeLoop() {
    if (running == this) running = nullptr;
}

int NativeLoop::Run(NativeWindow& mainWindow, ErrorReports& reports) {
    Begin(mainWindow, reports);
    running = this;
    HearWhenThePageGoes();
    Guarded([&] { mainWindow.Show(); });
    emscripten_set_interval(OnTick, TickInterval, this);
    emscripten_set_main_loop_arg(OnAnimationFrame, this, 0, 1);  // returns to the browser, not here
    return 0;
}

// One pass: the page's events handed on, the timers ticked, a frame drawn when one is due.
void NativeLoop::Pass(bool frame) {
    if (ended_) return;
    const bool modal = ErrorBox::Up();
    Guarded([&] { main_->Dispatch(modal); });
    const uint32_t now = Milliseconds();
    for (components::WindowTimer* timer : timers_) Guarded([&] { timer->FireIfDue(now); });
    main_->Tick(now);
    if (frame && !ErrorBox::Up()) DrawFrameIfDue(frameClock_, main_->Active(), *reports_);
}

// The box stays up after this call, until it is answered: the first button is the caller's now.
int NativeLoop::RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    RequireRunning();
    ErrorBox box(title, message, buttons);
    return 0;
}

void NativeLoop::Terminate() {
    if (ended_) return;
    ended_ = true;
    RunEndingHandler(self_.OnTerminate);
}

void NativeLoop::Resume() { ended_ = false; }

}  // namespace veltany::platform

extern "C" EMSCRIPTEN_KEEPALIVE void veltany_page_goes() {
    if (veltany::platform::running) veltany::platform::running->Terminate();
}

extern "C" EMSCRIPTEN_KEEPALIVE void veltany_page_back() {
    if (veltany::platform::running) veltany::platform::running->Resume();
}
