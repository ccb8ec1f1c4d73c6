#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/HoverHint.h"
#include "control/Modifiers.h"

namespace veltany::platform {

// How the window shows its picture.
struct WindowShape {
    int scale = 1;             // a client area of scale × the picture's size, the picture at its top left
    bool fullscreen = false;   // the desktop's full-screen state, the picture magnified to fit
    std::uintptr_t host = 0;   // another program's window, by the window system's id: drawn into, magnified to fit
    bool screensaver = false;  // the desktop's screensaver: every screen covered, ended by the user's first input
};

// The window a screensaver host gives us to draw into: the one named on the command line, else
// for --root the one the host names in its own way, else the screen's root window; 0 for a
// window of our own. Throws where --root finds none.
std::uintptr_t HostWindowFor(std::uintptr_t named, bool root);

class NativeWindow;  // the platform's own part

// The events a window raises, and its hint: what the window's rules (platform/shared) act on.
struct WindowEvents {
    std::function<bool()> OnClose;  // false keeps the window open
    // The window left open but out of sight (a page in a tab not shown): what its leaving saves.
    std::function<void()> OnLeft;
    std::function<void(int key, control::Modifiers)> OnKeyDown;  // the desktop's virtual-key code
    std::function<void(control::Modifiers)> OnMouseWheelUp;
    std::function<void(control::Modifiers)> OnMouseWheelDown;

    components::HoverHint Hint;
};

// The main window as its owner sees it: caption, hint, client area, and the events it raises.
class Window : public WindowEvents {
public:
    Window(const std::string& caption, int clientWidth, int clientHeight, WindowShape shape = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool DrawsIntoAHostWindow() const { return drawsIntoAHost_; }
    NativeWindow& Native() const { return *native_; }

private:
    bool drawsIntoAHost_;
    std::unique_ptr<NativeWindow> native_;
};

}  // namespace veltany::platform
