#pragma once

#include "platform/windows/os/Windows.h"

#include "platform/shared/NativeParts.h"

namespace veltany::platform {

// The main window on Win32: a window class of its own whose procedure turns the system's
// messages into the window's neutral events, for the window's rules (platform/shared). It knows
// nothing of what draws in it: the drawing surface subscribes to the paint and lifecycle events.
class NativeWindow : public NativeWindowPart {
public:
    NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight, WindowShape shape);
    ~NativeWindow();

    HDC PaintingDc() const { return paintingDc_; }  // while OnPaint runs: the device context to paint on
    // For the loop: a window timer's message, and how a handler's exception is caught (a C++
    // exception must not cross the system's frames).
    std::function<void(UINT_PTR)> OnTimer;
    std::function<void(const std::function<void()>&)> Guard;
    std::function<void()> OnEndSession;  // the user logs off or the system shuts down
    // The session is about to end: empty where it may, else why not yet (the session's end is
    // then held with those words, and the window's close asked for, which shows them in its box).
    std::function<std::string()> OnSessionEnding;

    void Show();
    bool Active() const { return rules_.Active() && !IsIconic(hwnd_); }
    bool CloseRequested() const { return closed_; }
    bool DrawsIntoAHostWindow() const { return host_ != nullptr; }
    bool CoversTheScreen() const { return screensaver_ || fullscreen_; }
    int Scale() const { return scale_; }  // of the ordinary window's picture
    HWND Handle() const { return hwnd_; }
    void Paint();  // shows the picture again now, as a repaint would

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
    void Pressed(WPARAM key);
    void Painted(HDC dc);
    void Do(const Reaction& r);
    void Wheel(WPARAM wParam);
    void MakeHint();
    void PointerMoved(LPARAM lParam);
    void ScheduleHint();
    void ShowHint(bool shown);
    void Run(const std::function<void()>& handler);
    bool EndsTheScreensaver(UINT message, LPARAM lParam);
    void LeaveFullscreen();
    void FollowHost();

    HWND hwnd_ = nullptr;
    HDC paintingDc_ = nullptr;
    HWND hint_ = nullptr;
    HWND host_ = nullptr;
    std::wstring hintText_;
    bool tracking_ = false;  // asked to hear when the pointer leaves
    bool altCommand_ = false;  // Alt held for one of our commands: its release opens no menu
    bool closed_ = false;
    bool screensaver_ = false;
    bool fullscreen_ = false;
    int scale_ = 1;
    int width_, height_;
    POINT firstPointer_{-1, -1};  // where the pointer was when the screensaver first saw it
};

}  // namespace veltany::platform
