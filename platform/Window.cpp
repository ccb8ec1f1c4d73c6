/*
 * Routes SDL events to the window's callbacks, its hover hint and its repainting. HandleEvent
 * serves the ordinary loop and HandleEventWhileModal the time a modal box is up; both check window
 * events with Owns before HandleWindowEvent updates the focus, minimised and closing flags.
 * Agreeing to close only sets a flag; the window is not destroyed at that point.
 */
#include "platform/Window.h"

#include "platform/Display.h"

#include <SDL.h>

#include <stdexcept>

namespace veltany::platform {

Window::Window(const std::string& caption, int clientWidth, int clientHeight) : fonts_(MatchFontFile(WindowFace)) {
    window_.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                                   clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE));
    if (!window_) throw std::runtime_error(SDL_GetError());
    FollowDesktopConventions(window_.get(), caption);
}

// What draws is made just before the window maps: SDL may rebuild the window for it.
void Window::Show() {
    if (OnShow) OnShow();
    SDL_ShowWindow(window_.get());
}

// SDL's window ids are nonzero, so an event for which WindowIdOf answers 0 is not owned.
bool Window::Owns(const SDL_Event& e) const { return WindowIdOf(e) == SDL_GetWindowID(window_.get()); }

void Window::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (Owns(e)) HandleWindowEvent(e, false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Tracked before the filter, so releases and dialog keys still update the modifiers,
            // and OnKeyDown gets a state that includes this event.
            keyboard_.Track(e);
            if (e.type == SDL_KEYDOWN && !IsDialogKey(e) && OnKeyDown) OnKeyDown(KeyOf(e), keyboard_.Held());
            break;
        case SDL_MOUSEWHEEL:
            HandleWheel(e);
            break;
        case SDL_MOUSEMOTION:
            Hint.PointerMoved(SDL_GetTicks(), e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (Hint.Cancel()) Paint();
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            if (OnDeviceReset) OnDeviceReset();
            break;
        default:
            break;
    }
}

// Behind the box the window still repaints, follows focus and answers device resets, but no key
// reaches OnKeyDown and wheel, motion and button events are dropped.
void Window::HandleEventWhileModal(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (Owns(e)) HandleWindowEvent(e, true);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            keyboard_.Track(e);  // a modifier let go over the box must not stay held here
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            if (OnDeviceReset) OnDeviceReset();
            break;
        default:
            break;
    }
}

void Window::HandleWindowEvent(const SDL_Event& e, bool modal) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // While modal the request is dropped without asking OnClose. Otherwise a missing
            // OnClose counts as consent.
            if (!modal && (!OnClose || OnClose())) closing_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        case SDL_WINDOWEVENT_ENTER: {
            if (modal) break;
            // The enter event carries no position, so the pointer is asked for.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            Hint.PointerEntered(SDL_GetTicks(), x, y);
            break;
        }
        case SDL_WINDOWEVENT_LEAVE: {
            // Read before PointerLeft, so that it tells whether the hint was on screen and has to
            // be painted away.
            const bool wasShown = Hint.Visible();
            Hint.PointerLeft();
            if (wasShown) Paint();
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            Paint();
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (OnMoveOrSizeEnded) OnMoveOrSizeEnded();
            Paint();
            break;
        default:
            break;
    }
}

void Window::HandleWheel(const SDL_Event& e) {
    float delta = e.wheel.preciseY;
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
    const KeyModifiers held = keyboard_.Held();
    // One callback for each whole notch, counting towards zero from either side: −2 calls
    // OnMouseWheelDown twice. Add may return 0 for a part-turn, and then nothing is called.
    for (int n = wheel_.Add(delta); n != 0; n += n > 0 ? -1 : 1) {
        if (n > 0 && OnMouseWheelUp) OnMouseWheelUp(held);
        if (n < 0 && OnMouseWheelDown) OnMouseWheelDown(held);
    }
}

void Window::AdvanceHint(uint32_t now) {
    if (Hint.Idle(now)) Paint();
}

// Each event type keeps its window id in its own member of the union, so the type decides which
// one may be read.
uint32_t WindowIdOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e.key.windowID;
        case SDL_TEXTINPUT: return e.text.windowID;
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_MOUSEWHEEL: return e.wheel.windowID;
        default: return 0;
    }
}

}  // namespace veltany::platform
