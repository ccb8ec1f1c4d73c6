#include <emscripten.h>
#include <emscripten/html5.h>

#include <stdexcept>
#include <utility>

#include "platform/Clock.h"
#include "platform/shared/LoopSteps.h"
#include "platform/shared/NativeParts.h"
#include "platform/Window.h"
#include "platform/web/errorbox/ErrorBox.h"
#include "platform/web/window/NativeWindow.h"

namespace veltany::platform {

namespace {

// How often the loop looks at the timers while the page is hidden and no frame comes.
constexpr double TickInterval = 200;

// The message loop on the page: the browser calls it, at each of the display's refreshes
// (requestAnimationFrame) for the frames and the page's events, and on a timer of its own for
// the one-second tick while the page is hidden and draws none. While a box is up, the passes
// are modal to it: no frame, no input for the window, the timers going on.
NativeLoop* running = nullptr;

// One pass: the page's events handed on, the timers ticked, a frame drawn when one is due.
void Pass(NativeLoop& loop, bool frame) {
    if (loop.ended_) return;
    const bool modal = ErrorBox::Up();
    loop.Guarded([&] { loop.main_->Dispatch(modal); });
    const uint32_t now = Milliseconds();
    for (components::WindowTimer* timer : loop.timers_) loop.Guarded([&] { timer->FireIfDue(now); });
    loop.main_->Tick(now);
    if (frame && !ErrorBox::Up()) {
        const bool draw = loop.main_->Active() || loop.main_->StillFrameWanted();
        DrawFrameIfDue(loop.frameClock_, draw, *loop.reports_);
        if (draw) loop.main_->FrameDrawn();
    }
}

// The page's address edited: the program takes its words as a new start would, on the window
// that runs (shaped anew, or put away where its words start nothing).
void StartAgain(NativeLoop& loop, int argc, char** argv) {
    if (!loop.main_ || !loop.self_.OnStartAgain) return;
    loop.Guarded([&] { loop.main_->StartAgain(loop.self_.OnStartAgain(argc, argv)); });
}

void OnAnimationFrame(void* self) { Pass(*static_cast<NativeLoop*>(self), true); }
void OnTick(void* self) { Pass(*static_cast<NativeLoop*>(self), false); }

// The page goes (closed, reloaded, left): the settings are saved.
void Terminate(NativeLoop& loop) {
    if (loop.ended_) return;
    loop.ended_ = true;
    RunEndingHandler(loop.self_.OnTerminate);
}

// The page goes: reloaded, closed, navigated away from (no box can be shown then); or it comes
// back from the browser's cache of pages left, and runs on. Its address edited, the program
// starts again with the address's words (the page's script reads them as it read them first).
EM_JS(void, HearWhenThePageGoes, (), {
    window.addEventListener("pagehide", function() { Module._veltany_page_goes(); });
    window.addEventListener("pageshow", function(e) { if (e.persisted) Module._veltany_page_back(); });
    Module.veltanyStartAgain = function() {
        var words = ["veltany"].concat(Module.veltanyWords()), at = [];
        var argv = _malloc(4 * (words.length + 1));
        words.forEach(function(word, i) {
            var size = lengthBytesUTF8(word) + 1;
            at.push(_malloc(size));
            stringToUTF8(word, at[i], size);
            HEAP32[(argv >> 2) + i] = at[i];
        });
        HEAP32[(argv >> 2) + words.length] = 0;
        try {
            Module._veltany_start_again(words.length, argv);
        } finally {
            at.forEach(function(p) { _free(p); });
            _free(argv);
        }
    };
});

}  // namespace

#include "platform/shared/Application.inl"

NativeLoop::NativeLoop(Application& self) : NativeLoopPart(self) {}

NativeLoop::~NativeLoop() {
    if (running == this) running = nullptr;
}

// Hands the page to the browser's loop and does not return: what the program made before it
// stays alive for the page's life.
int NativeLoop::Run(NativeWindow& mainWindow, ErrorReports& reports) {
    Begin(mainWindow, reports);
    running = this;
    HearWhenThePageGoes();
    Guarded([&] { mainWindow.Show(); });
    emscripten_set_interval(OnTick, TickInterval, this);
    emscripten_set_main_loop_arg(OnAnimationFrame, this, 0, 1);  // returns to the browser, not here
    return 0;
}

// The box stays up after this call, until it is answered: the first button is the caller's now.
int NativeLoop::RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    RequireRunning();
    ErrorBox box(title, message, buttons);
    return 0;
}

}  // namespace veltany::platform

extern "C" EMSCRIPTEN_KEEPALIVE void veltany_page_goes() {
    if (veltany::platform::running) veltany::platform::Terminate(*veltany::platform::running);
}

extern "C" EMSCRIPTEN_KEEPALIVE void veltany_start_again(int argc, char** argv) {
    if (veltany::platform::running) veltany::platform::StartAgain(*veltany::platform::running, argc, argv);
}

extern "C" EMSCRIPTEN_KEEPALIVE void veltany_page_back() {
    if (veltany::platform::running) veltany::platform::running->ended_ = false;  // back from the browser's cache
}
