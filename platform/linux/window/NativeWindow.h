#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Window.h"
#include "platform/shared/NativeParts.h"
#include "platform/linux/drawing/Fonts.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

// How the picture sits in the window's pixels.
struct PictureFit {
    int scale = 1;         // a whole magnification; 0 shrinks the picture to fit an output smaller than it
    bool centred = false;  // magnified to fit and centred on black, else at the top left
};

// The main window on Xlib (or the host's window it draws into): turns the X server's events
// into the window's neutral events, for the window's rules (platform/shared). It knows nothing of what draws in it: the drawing surface subscribes to the
// paint and lifecycle events.
class NativeWindow : public NativeWindowPart {
public:
    NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight, WindowShape shape);
    ~NativeWindow();

    // For what draws in the window.
    std::function<void()> OnPaint;            // the whole picture must be shown again

    void Show();
    // Under a modal box the picture is kept up, but no input reaches the owner.
    void HandleEvent(XEvent& e, bool modal);
    // The hint's timers, and for a host's window a look at whether it is still there and shown.
    void Tick(uint32_t now);
    uint32_t MsUntilChange(uint32_t now) const;

    bool Active() const { return host_ ? hostShown_ : rules_.Active(); }
    bool CloseRequested() const { return closing_; }
    bool DrawsIntoAHostWindow() const { return host_ != 0; }
    PictureFit Fit(int outputWidth, int outputHeight) const;
    const DrawTarget& Target() const { return target_; }
    int Width() const { return outputWidth_; }  // of the window's pixels now
    int Height() const { return outputHeight_; }
    FontSet& Fonts() { return fonts_; }
    const components::HoverHint& Hint() const { return owner_.Hint; }

private:
    void Create(const std::string& caption);
    void Configured(const XConfigureEvent& e);
    void Do(const Reaction& r);
    void FindPointer();
    void LeaveFullscreen();
    void AskFullscreen(bool on);
    void LookAtHost(uint32_t now);
    void Paint() const {
        if (OnPaint) OnPaint();
    }

    ::Display* display_;
    DrawTarget target_;
    FontSet fonts_;
    int width_, height_;
    int outputWidth_ = 0, outputHeight_ = 0;
    int scale_ = 1;
    bool fullscreen_ = false;
    bool managed_ = false;  // a window manager keeps the desktop's full-screen state
    std::uintptr_t host_ = 0;
    bool hostShown_ = false;
    uint32_t nextLook_ = 0;  // when to look at the host's window again
    bool closing_ = false;
};

}  // namespace veltany::platform
