#pragma once

#include <optional>
#include <vector>

#include "platform/shared/NativeParts.h"

namespace veltany::platform {

// A page's event as it comes, in the window's neutral form where it is input, queued for the
// loop's next pass (a page's callbacks run outside the loop).
struct PageEvent {
    enum class Kind {
        Key, Wheel, Move, Enter, Leave, Press, Focus, Blur, Hidden, Visible, Resized, Fullscreen, Windowed,
        StillOrGo  // the reader's pause, or its end
    };
    Kind kind;
    KeyDown key{};
    WheelTurn wheel{};
    int x = 0, y = 0;  // the pointer's, in the picture's pixels
};

// The main window as a page shows it: the canvas (#veltany), its caption the page's title, the
// controls under it. The page's events (keys, the wheel, the pointer and touch, the controls,
// the focus, the page hidden or shown, its size and pixel ratio)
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

    // Frames run while the page shows, the canvas has the focus (as the desktop's run while the
    // window is active) and the reader has not stilled them (a pause, or a still start where
    // the reader's system asks for reduced motion).
    bool Active() const { return rules_.Active() && going_ && !resting_; }
    // A frame is due even so: the first, to show the still picture, and one after each command
    // while still, to show what it changed.
    bool StillFrameWanted() const { return stillFrame_ && !resting_; }
    void FrameDrawn() { stillFrame_ = false; }
    bool CloseRequested() const { return false; }  // a page is closed by its reader, never by itself
    bool DrawsIntoAHostWindow() const { return false; }

    // The program started again on the page (its address edited): the window in the new shape,
    // or, with none, put away (the program's message shows in its place) and resting.
    void StartAgain(const std::optional<WindowShape>& shape);

    void Queue(const PageEvent& e) { queued_.push_back(e); }
    // One finger on the canvas: where it was last, in the page's pixels, while it swipes.
    struct Swipe {
        long y = 0;
        bool on = false;
    };
    Swipe& Swiping() { return swipe_; }
    bool Fullscreen() const { return fullscreen_; }
    void LeaveFullscreen();

    // The canvas as it is laid out: its CSS pixels per picture pixel, and its own pixels (the
    // picture's, or fewer where the page is smaller than the picture and it is shown shrunk).
    double CssScale() const { return cssScale_; }
    int CanvasWidth() const { return canvasWidth_; }
    int CanvasHeight() const { return canvasHeight_; }

private:
    void Handle(const PageEvent& e);
    void Fit();
    void ShowHint();
    void ShowGoing();

    int width_, height_;
    int scale_ = 1;  // of the ordinary canvas, as --scale asks
    double cssScale_ = 1;
    int canvasWidth_, canvasHeight_;
    bool fullscreen_ = false;
    bool going_ = true;
    bool stillFrame_ = true;
    bool resting_ = false;
    Swipe swipe_;
    std::string caption_;
    std::vector<PageEvent> queued_, handling_;
};

}  // namespace veltany::platform
