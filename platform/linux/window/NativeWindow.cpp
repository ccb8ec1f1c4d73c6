#include "platform/linux/window/NativeWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/PictureFit.h"
#include "platform/linux/events/Events.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

namespace {
// A host's window is looked at this often: shown or not, resized, or gone.
constexpr uint32_t HostLookInterval = 250;
}  // namespace

Window::Window(const std::string& caption, int clientWidth, int clientHeight, WindowShape shape)
    : drawsIntoAHost_(shape.host != 0),
      native_(std::make_unique<NativeWindow>(*this, caption, clientWidth, clientHeight, shape)) {}

Window::~Window() = default;

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : owner_(owner), fonts_(MatchFontFile(WindowFace)), width_(clientWidth), height_(clientHeight), scale_(shape.scale),
      fullscreen_(shape.fullscreen), host_(shape.host) {
    if (host_) {
        RequireDrawableWindow(host_);
        window_.reset(SDL_CreateWindowFrom(reinterpret_cast<void*>(host_)));
        if (!window_) throw std::runtime_error(std::string("SDL_CreateWindowFrom: ") + SDL_GetError());
        HearWhenUncovered(window_.get());
        focused_ = false;
        return;
    }
    FitTheScreen();
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    window_.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   clientWidth * scale_, clientHeight * scale_, flags));
    if (!window_) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    FollowDesktopConventions(window_.get(), caption);
}

// A window larger than the screen would be cut by it, its picture's corner alone shown: the
// largest scale that fits is taken instead, and one line says so.
void NativeWindow::FitTheScreen() {
    SDL_Rect screen{};
    if (scale_ <= 1 || SDL_GetDisplayUsableBounds(0, &screen) != 0) return;
    scale_ = ScaleThatFits(scale_, screen.w, screen.h);
}

PictureFit NativeWindow::Fit(int outputWidth, int outputHeight) const {
    if (!fullscreen_ && !host_) return {scale_, false};
    return {std::min(outputWidth / width_, outputHeight / height_), true};
}

// Escape leaves full screen for the ordinary window; the key still goes on to the owner.
void NativeWindow::LeaveFullscreen() {
    fullscreen_ = false;
    scale_ = 1;
    SDL_SetWindowFullscreen(window_.get(), 0);
    if (covering_) SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    covering_ = false;
    SDL_SetWindowSize(window_.get(), width_, height_);
    Paint();
}

// What draws is made just before the window maps: SDL may rebuild the window for it.
void NativeWindow::Show() {
    if (OnShow) OnShow();
    if (host_) {
        LookAtHost(SDL_GetTicks());
    } else {
        SDL_ShowWindow(window_.get());
        if (fullscreen_ && WindowManagerRunning(window_.get())) {
            SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (fullscreen_) {
            CoverTheScreen();
        }
    }
    if (OnShown) OnShown();
}

// With nobody to keep the desktop's full-screen state, the window covers the screen itself.
void NativeWindow::CoverTheScreen() {
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &screen) != 0) return;
    SDL_SetWindowBordered(window_.get(), SDL_FALSE);
    SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
    SDL_SetWindowSize(window_.get(), screen.w, screen.h);
    SDL_RaiseWindow(window_.get());
    covering_ = true;
}

bool NativeWindow::Owns(const SDL_Event& e) const { return WindowIdOf(e) == SDL_GetWindowID(window_.get()); }

void NativeWindow::HandleEvent(const SDL_Event& e, bool modal) {
    if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) {
        if (OnDeviceReset) OnDeviceReset();
        return;
    }
    if (host_) {  // input is the host's business; only what concerns the picture counts
        if (e.type == SDL_WINDOWEVENT && Owns(e) && e.window.event == SDL_WINDOWEVENT_EXPOSED) Paint();
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        if (Owns(e)) HandleWindowEvent(e, modal);
        return;
    }
    // A modifier let go over a modal box must not stay held here.
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) keyboard_.Track(e);
    if (modal) return;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (fullscreen_ && e.key.keysym.sym == SDLK_ESCAPE) LeaveFullscreen();
            if (!IsDialogKey(e) && owner_.OnKeyDown) owner_.OnKeyDown(VirtualKeyOf(e), keyboard_.Held());
            break;
        case SDL_MOUSEWHEEL:
            HandleWheel(e);
            break;
        case SDL_MOUSEMOTION:
            owner_.Hint.PointerMoved(SDL_GetTicks(), e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (owner_.Hint.Cancel()) Paint();
            break;
        default:
            break;
    }
}

void NativeWindow::HandleWindowEvent(const SDL_Event& e, bool modal) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (!modal && (!owner_.OnClose || owner_.OnClose())) closing_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        case SDL_WINDOWEVENT_ENTER: {
            if (modal) break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            owner_.Hint.PointerEntered(SDL_GetTicks(), x, y);
            break;
        }
        case SDL_WINDOWEVENT_LEAVE: {
            const bool wasShown = owner_.Hint.Visible();
            owner_.Hint.PointerLeft();
            if (wasShown) Paint();
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            Paint();
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            FindPointer();
            if (OnMoveOrSizeEnded) OnMoveOrSizeEnded();
            Paint();
            break;
        default:
            break;
    }
}

// A window that moves or grows under a resting pointer (full screen, for one) sends no motion: the
// pointer's place in it is asked of the X server, so the hint opens beside the pointer.
void NativeWindow::FindPointer() {
    int x = 0, y = 0, left = 0, top = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(window_.get(), &left, &top);
    owner_.Hint.WindowMoved(x - left, y - top);
}

void NativeWindow::HandleWheel(const SDL_Event& e) {
    const control::Modifiers held = keyboard_.Held();
    for (int n = wheel_.Add(WheelNotches(e)); n != 0; n += n > 0 ? -1 : 1) {
        if (n > 0 && owner_.OnMouseWheelUp) owner_.OnMouseWheelUp(held);
        if (n < 0 && owner_.OnMouseWheelDown) owner_.OnMouseWheelDown(held);
    }
}

void NativeWindow::Tick(uint32_t now) {
    if (host_) {
        if (static_cast<int32_t>(now - nextLook_) >= 0) LookAtHost(now);
        return;
    }
    if (owner_.Hint.Advance(now)) Paint();
}

uint32_t NativeWindow::MsUntilChange(uint32_t now) const {
    if (!host_) return owner_.Hint.MsUntilChange(now);
    const int32_t left = static_cast<int32_t>(nextLook_ - now);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// The host may unmap, resize or destroy its window at any time, and tells us nothing of it.
void NativeWindow::LookAtHost(uint32_t now) {
    nextLook_ = now + HostLookInterval;
    const HostWindowState state = LookAtHostWindow(window_.get());
    if (!state.exists) {
        closing_ = true;
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (state.width != w || state.height != h) {
        SDL_SetWindowSize(window_.get(), state.width, state.height);  // SDL then makes its surface anew
        Paint();
    }
    if (state.viewable && !hostShown_) Paint();
    hostShown_ = state.viewable;
}

}  // namespace veltany::platform
