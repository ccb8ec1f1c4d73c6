#pragma once

#include <vector>

#include "platform/shared/NativeParts.h"

namespace veltany::platform {

// A page's event as it comes, in the window's neutral form where it is input, queued for the
// loop's next pass (a page's callbacks run outside the loop).
struct PageEvent {
    enum class Kind { Key, Wheel, Move, Enter, Leave, Press, Focus, Blur, Hidden, Visible, Resized, Fullscreen, Windowed };
    Kind kind;
    KeyDown key{};
    WheelTurn wheel{};
    int x = 0, y = 0;  // the pointer's, in the picture's pixels
};

// The main window as a page shows it: the canvas (#veltany), its caption the page's title. The
// page's events (keys, the wheel, the pointer, the focus, the page hidden or shown, its size)
// are turned into the window's neutral events as they come, queued, and handed to the window's
// rules (platform/shared) in the loop's pass, one place, as another platform's loop hands on its
// system's events. The drawing surface subscribes to the paint and lifecycle events.
class NativeWindow : public NativeWindowPart {
public:
    NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight, WindowShape shape);
    ~NativeWindow();

    void Show();
    // The page's events since the last pass; under a modal box no input reaches the owner.
    void Dispatch(bool modal);
    // The hint's timers.
    void Tick(uint32_t now);

    // Frames run while the page shows and the canvas has the focus, as the desktop's run while
    // the window is active.
    bool Active() const { return rules_.Active(); }
    bool CloseRequested() const { return false; }  // a page is closed by its reader, never by itself
    bool DrawsIntoAHostWindow() const { return false; }

    double CssScale() const { return cssScale_; }  // the canvas's CSS pixels per picture pixel
    void Queue(const PageEvent& e) { queued_.push_back(e); }
    bool Fullscreen() const { return fullscreen_; }
    void LeaveFullscreen();

private:
    void Handle(const PageEvent& e);
    void Fit();
    void ShowHint();

    int width_, height_;
    int scale_ = 1;  // of the ordinary canvas, as --scale asks
    double cssScale_ = 1;
    bool fullscreen_ = false;
    std::string caption_;
    std::vector<PageEvent> queued_, handling_;
};

}  // namespace veltany::platform
