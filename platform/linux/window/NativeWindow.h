#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "platform/shared/NativeParts.h"
#include "platform/linux/drawing/Fonts.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

// How the picture sits in the window's pixels.
struct PictureFit {
    int scale = 1;         // a whole magnification; 0 shrinks the picture to fit an output smaller than it
    bool centred = false;  // magnified to fit and centred on black, else at the top left
};

// The main window on Xlib: the program's own window (OwnWindow.cpp), whose X events become the
// window's neutral events for the window's rules (platform/shared), or another program's window
// it draws into (HostWindow.cpp), whose input is the host's. The two are kept apart, each a kind
// of its own behind this one face. It knows nothing of what draws in it: the drawing surface
// subscribes to the paint and lifecycle events.
class NativeWindow : public NativeWindowPart {
public:
    NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight, WindowShape shape);
    ~NativeWindow();

    void Show();
    // Under a modal box the picture is kept up, but no input reaches the owner.
    void HandleEvent(XEvent& e, bool modal);
    // The hint's timers, and for a host's window a look at whether it is still there and shown.
    void Tick(uint32_t now);
    uint32_t MsUntilChange(uint32_t now) const;

    bool Active() const;
    bool CloseRequested() const { return closing_; }
    // Another client destroyed the window (any client may): nothing is left to ask or show, so
    // the program ends as at a signal.
    bool Destroyed() const { return destroyed_; }
    bool DrawsIntoAHostWindow() const;
    PictureFit Fit(int outputWidth, int outputHeight) const;
    const DrawTarget& Target() const { return target_; }
    int Width() const { return outputWidth_; }  // of the window's pixels now
    int Height() const { return outputHeight_; }
    FontSet& Fonts() { return fonts_; }
    const components::HoverHint& Hint() const { return owner_.Hint; }

    class Kind;  // what the two kinds of window do differently
    class Own;   // the program's own window: OwnWindow.cpp
    class Host;  // another program's: HostWindow.cpp

private:
    void Paint() const {
        if (OnPaint) OnPaint();
    }

    ::Display* display_;
    DrawTarget target_;
    FontSet fonts_;
    int outputWidth_ = 0, outputHeight_ = 0;
    bool closing_ = false;
    bool destroyed_ = false;
    std::unique_ptr<Kind> kind_;
};

}  // namespace veltany::platform
