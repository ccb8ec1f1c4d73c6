#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace veltany::platform {

// The one connection to the X server, opened by the loop for the life of the program.
// Throws "no display" (and why) where the server named by DISPLAY does not answer.
void OpenConnection();
void CloseConnection();
::Display* Connection();  // null where none is open

// The atoms of the desktop's conventions (ICCCM, EWMH) this program speaks, interned at once.
struct Atoms {
    Atom wmProtocols, wmDeleteWindow, netWmName, utf8String, netWmIcon, netWmPid, netWmState,
        netWmStateFullscreen, netWmStateModal, netWmWindowType, netWmWindowTypeDialog, netSupportingWmCheck,
        netWmIconName, compoundText;
};
const Atoms& KnownAtoms();

// What a picture is drawn into: a window of ours, or a host's, with its visual.
struct DrawTarget {
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
};

// Where the connection breaks (logout, server gone), this runs before the program exits with
// status 1; it must not come back to the window system. It is kept until
// ForgetDisplayConnectionLost, which the loop calls as it ends: no later break reaches what it
// would have called.
void OnDisplayConnectionLost(std::function<void()> handler);
void ForgetDisplayConnectionLost();

// Whether a window manager that follows the desktop's conventions (EWMH) runs on the display.
bool WindowManagerRunning();

// A window made by another program, as the window system sees it now.
struct HostWindowState {
    bool exists = false;
    bool viewable = false;
    int width = 0, height = 0;
};
HostWindowState LookAtHostWindow(::Window window);

// Throws, naming the window, where another program's window cannot be drawn into: it does not
// exist, or it takes input only. Else its attributes.
XWindowAttributes RequireDrawableWindow(::Window window);

// The caption as every tool reads it, for the window and its icon: _NET_WM_NAME and
// _NET_WM_ICON_NAME in UTF-8, WM_NAME and WM_ICON_NAME in STRING where it is Latin-1, else in
// COMPOUND_TEXT (what pre-UTF-8 tools decode).
void SetCaption(::Window window, const std::string& caption);

// Which window manager's protocols the window takes part in (WM_DELETE_WINDOW), its class and
// its process, as every top-level window of ours says them.
void FollowDesktopConventions(::Window window, const char* instance);

}  // namespace veltany::platform
