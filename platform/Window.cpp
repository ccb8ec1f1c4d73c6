#include "platform/Window.h"

#include <SDL.h>

#include <stdexcept>

#include "platform/DrawingSurface.h"
#include "platform/Keyboard.h"

namespace veltany::platform {

Window::Window(const std::string& caption, int clientWidth, int clientHeight) : fonts_(MatchFontFile()) {
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                               clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) throw std::runtime_error(SDL_GetError());
    id_ = SDL_GetWindowID(window_);
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
}

// The surface is made just before the window maps: SDL may rebuild the window for it.
void Window::Show() {
    if (surface_) surface_->Initialize();
    SDL_ShowWindow(window_);
}

void Window::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.windowID == id_) HandleWindowEvent(e);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Keyboard().Track(e);
            if (e.type == SDL_KEYDOWN && !IsDialogKey(e) && OnKeyDown) OnKeyDown(VirtualKey(e));
            break;
        case SDL_MOUSEWHEEL:
            HandleWheel(e);
            break;
        case SDL_MOUSEMOTION:
            Hint.PointerMoved(SDL_GetTicks(), e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (Hint.Cancel() && surface_) surface_->Repaint();
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            if (surface_) surface_->Restore();
            break;
        default:
            break;
    }
}

void Window::HandleWindowEvent(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!OnClose || OnClose()) closing_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        case SDL_WINDOWEVENT_ENTER: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            Hint.PointerEntered(SDL_GetTicks(), x, y);
            break;
        }
        case SDL_WINDOWEVENT_LEAVE: {
            const bool wasShown = Hint.Visible();
            Hint.PointerLeft();
            if (wasShown && surface_) surface_->Repaint();
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            if (surface_) surface_->Repaint();
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The end of a move or resize is when a surface that failed tries again.
            if (surface_) surface_->Retry();
            if (surface_) surface_->Repaint();
            break;
        default:
            break;
    }
}

void Window::HandleWheel(const SDL_Event& e) {
    float delta = e.wheel.preciseY;
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
    if ((delta > 0 && wheel_ < 0) || (delta < 0 && wheel_ > 0)) wheel_ = 0;  // a turn back starts afresh
    wheel_ += delta;
    while (wheel_ >= 1) {
        wheel_ -= 1;
        if (OnMouseWheelUp) OnMouseWheelUp();
    }
    while (wheel_ <= -1) {
        wheel_ += 1;
        if (OnMouseWheelDown) OnMouseWheelDown();
    }
}

void Window::Idle(uint32_t now) {
    if (Hint.Idle(now) && surface_) surface_->Repaint();
}

}  // namespace veltany::platform
