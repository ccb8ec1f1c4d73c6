#include "platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Clocks.h"
#include "platform/Window.h"

namespace veltany::platform {

namespace {
// SDL's X11 backend reports a focus change only at a pump some 200 ms after it: wake for it.
constexpr uint32_t MaxSleep = 250;
}  // namespace

Application::Application() {
    // Only signals end the loop through SDL_QUIT; the window's own close goes through its handler.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) throw std::runtime_error(SDL_GetError());
    SDL_StopTextInput();
}

Application::~Application() { SDL_Quit(); }

uint32_t Application::MsUntilWork(uint32_t now, const Window& mainWindow) const {
    if (frameClock_ && frameClock_->Running(mainWindow.Active())) return 0;
    uint32_t wait = mainWindow.MsUntilChange(now);
    for (const WindowTimer* timer : timers_) {
        if (timer->Enabled) wait = std::min(wait, timer->MsUntilDue(now));
    }
    return wait;
}

int Application::Run(Window& mainWindow) {
    for (WindowTimer* timer : timers_) timer->Start(SDL_GetTicks());
    mainWindow.Show();
    bool terminated = false;
    while (!terminated) {
        const uint32_t wait = MsUntilWork(SDL_GetTicks(), mainWindow);
        SDL_Event e;
        // With nothing to do until the next tick or event, the loop sleeps here.
        int got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min(wait, MaxSleep)));
        while (got && !terminated) {
            if (e.type == SDL_QUIT) {
                if (OnTerminateSignal) OnTerminateSignal();
                terminated = true;
                break;
            }
            mainWindow.Handle(e);
            if (mainWindow.CloseRequested()) terminated = true;
            got = SDL_PollEvent(&e);
        }
        if (terminated) break;
        const uint32_t now = SDL_GetTicks();
        for (WindowTimer* timer : timers_) timer->Idle(now);
        mainWindow.Idle(now);
        if (frameClock_) frameClock_->Idle(SDL_GetTicks(), mainWindow.Active());
    }
    return 0;
}

}  // namespace veltany::platform
