#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/drawing/Fonts.h"
#include "platform/drawing/Sdl.h"
#include "platform/input/HoverHint.h"
#include "platform/input/Keyboard.h"
#include "platform/input/WheelTurns.h"
#include "platform/x11/Display.h"

namespace veltany::platform {

// How the window shows its picture.
struct WindowShape {
    int scale = 1;            // a client area of scale × the picture's size, the picture at its top left
    bool fullscreen = false;  // the desktop's full-screen state, the picture magnified to fit
    unsigned long host = 0;   // another program's window (an X11 id) to draw into, magnified to fit
};

// How the picture sits in the window's pixels.
struct PictureFit {
    int scale = 1;         // a whole magnification; 0 shrinks the picture to fit an output smaller than it
    bool centred = false;  // magnified to fit and centred on black, else at the top left
};

// The main window: caption, hint, client area, and the events it raises. It knows nothing of
// what draws in it: the drawing surface subscribes to the paint and lifecycle events.
class Window {
public:
    Window(const std::string& caption, int clientWidth, int clientHeight, WindowShape shape = {});

    // For the owner.
    std::function<bool()> OnClose;  // false keeps the window open
    std::function<void(Key, control::Modifiers)> OnKeyDown;
    std::function<void(control::Modifiers)> OnMouseWheelUp;
    std::function<void(control::Modifiers)> OnMouseWheelDown;

    // For what draws in the window.
    std::function<void()> OnShow;             // just before the window maps
    std::function<void()> OnShown;            // once it has mapped, for what must wait for that
    std::function<void()> OnPaint;            // the whole picture must be shown again
    std::function<void()> OnMoveOrSizeEnded;
    std::function<void()> OnDeviceReset;      // the renderer lost its textures

    HoverHint Hint;

    void Show();
    void HandleEvent(const SDL_Event& e);
    // Under a modal box: the picture is kept up, but no input reaches the owner.
    void HandleEventWhileModal(const SDL_Event& e);
    // The hint's timers, and for a host's window a look at whether it is still there and shown.
    void Tick(uint32_t now);
    uint32_t MsUntilChange(uint32_t now) const;

    bool Active() const { return host_ ? hostShown_ : focused_ && !minimised_; }
    bool CloseRequested() const { return closing_; }
    bool DrawsIntoAHostWindow() const { return host_ != 0; }
    PictureFit Fit(int outputWidth, int outputHeight) const;
    bool Owns(const SDL_Event& e) const;
    SDL_Window* Native() const { return window_.get(); }
    FontSet& Fonts() { return fonts_; }

private:
    void Dispatch(const SDL_Event& e, bool modal);
    void HandleWindowEvent(const SDL_Event& e, bool modal);
    void HandleWheel(const SDL_Event& e);
    void LeaveFullscreen();
    void CoverTheScreen();
    void FitTheScreen();
    void LookAtHost(uint32_t now);
    void Paint() const {
        if (OnPaint) OnPaint();
    }

    SdlWindow window_;
    FontSet fonts_;
    int width_, height_;
    int scale_ = 1;
    bool fullscreen_ = false;
    bool covering_ = false;  // full screen by our own hand, where no window manager does it
    unsigned long host_ = 0;
    bool hostShown_ = false;
    uint32_t nextLook_ = 0;  // when to look at the host's window again
    KeyboardState keyboard_;
    bool focused_ = true;  // the application counts as active from the start
    bool minimised_ = false;
    bool closing_ = false;
    WheelTurns wheel_;
};

}  // namespace veltany::platform
