#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "components/WheelTurns.h"
#include "platform/Window.h"
#include "platform/linux/drawing/Fonts.h"
#include "platform/linux/drawing/Sdl.h"
#include "platform/linux/events/Keyboard.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

// How the picture sits in the window's pixels.
struct PictureFit {
    int scale = 1;         // a whole magnification; 0 shrinks the picture to fit an output smaller than it
    bool centred = false;  // magnified to fit and centred on black, else at the top left
};

// The main window on SDL: turns the window system's events into the owner's. It knows nothing
// of what draws in it: the drawing surface subscribes to the paint and lifecycle events.
class NativeWindow {
public:
    NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight, WindowShape shape);

    // For what draws in the window.
    std::function<void()> OnShow;             // just before the window maps
    std::function<void()> OnShown;            // once it has mapped, for what must wait for that
    std::function<void()> OnPaint;            // the whole picture must be shown again
    std::function<void()> OnMoveOrSizeEnded;
    std::function<void()> OnDeviceReset;      // the renderer lost its textures

    void Show();
    // Under a modal box the picture is kept up, but no input reaches the owner.
    void HandleEvent(const SDL_Event& e, bool modal);
    // The hint's timers, and for a host's window a look at whether it is still there and shown.
    void Tick(uint32_t now);
    uint32_t MsUntilChange(uint32_t now) const;

    bool Active() const { return host_ ? hostShown_ : focused_ && !minimised_; }
    bool CloseRequested() const { return closing_; }
    bool DrawsIntoAHostWindow() const { return host_ != 0; }
    PictureFit Fit(int outputWidth, int outputHeight) const;
    bool Owns(const SDL_Event& e) const;
    SDL_Window* Sdl() const { return window_.get(); }
    FontSet& Fonts() { return fonts_; }
    const components::HoverHint& Hint() const { return owner_.Hint; }

private:
    void HandleWindowEvent(const SDL_Event& e, bool modal);
    void HandleWheel(const SDL_Event& e);
    void FindPointer();
    void LeaveFullscreen();
    void CoverTheScreen();
    void FitTheScreen();
    void LookAtHost(uint32_t now);
    void Paint() const {
        if (OnPaint) OnPaint();
    }

    Window& owner_;
    SdlWindow window_;
    FontSet fonts_;
    int width_, height_;
    int scale_ = 1;
    bool fullscreen_ = false;
    bool covering_ = false;  // full screen by our own hand, where no window manager does it
    std::uintptr_t host_ = 0;
    bool hostShown_ = false;
    uint32_t nextLook_ = 0;  // when to look at the host's window again
    KeyboardState keyboard_;
    bool focused_ = true;  // the application counts as active from the start
    bool minimised_ = false;
    bool closing_ = false;
    components::WheelTurns wheel_;
};

}  // namespace veltany::platform
