#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace veltany::platform {

// Throws "no display" where SDL fell back to a driver that shows nothing and the user did not
// ask for one.
void RequireVisibleDisplay();

// Where the window system's connection breaks (logout, server gone), this runs before the
// program exits with status 1; it must not come back to the window system. It is kept until
// ForgetDisplayConnectionLost, which the loop calls as it ends: no later break reaches what it
// would have called.
void OnDisplayConnectionLost(SDL_Window* window, std::function<void()> handler);
void ForgetDisplayConnectionLost();

// What SDL leaves undone on X11: the window manager places the window (SDL marks its position
// as the user's), and old tools read the caption from WM_NAME in a form they understand.
void FollowDesktopConventions(SDL_Window* window, const std::string& caption);

// A window made by another program, as the window system sees it now.
struct HostWindowState {
    bool exists = false;
    bool viewable = false;
    int width = 0, height = 0;
};
HostWindowState LookAtHostWindow(SDL_Window* window);

// Whether a window manager that follows the desktop's conventions (EWMH) runs on the display.
bool WindowManagerRunning(SDL_Window* window);

// SDL makes no window on colour cells: on an 8-bit screen ours is DirectColor, whose colour map
// shows only while installed, the window manager's job. Where none runs, we install it.
void InstallOwnColourMap(SDL_Window* window);

// Another program's window tells its owner, not us, when a part of it is uncovered: asked for
// that too, SDL hands it on as an expose event, and the picture is shown whole again.
void HearWhenUncovered(SDL_Window* window);

// The root window of the default screen, for --root without XScreenSaver.
unsigned long RootWindowId();

// Throws, naming the window, where another program's window cannot be drawn into: it does not
// exist, or it takes input only.
void RequireDrawableWindow(unsigned long id);

// Destroys the window, then waits for the window system's answers, so that an error about it
// reaches our own handler and not the default one that SDL puts back as it quits.
void DestroyAndSync(SDL_Window* window);

// An SDL window that is destroyed that way.
struct WindowDestroyer {
    void operator()(SDL_Window* p) const;
};
using SdlWindow = std::unique_ptr<SDL_Window, WindowDestroyer>;

}  // namespace veltany::platform
