#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;

namespace veltany::platform {

// Throws "no display" where SDL fell back to a driver that shows nothing and the user did not
// ask for one.
void RequireVisibleDisplay();

// Where the window system's connection breaks (logout, server gone), this runs before the
// program exits with status 1; it must not come back to the window system.
void OnDisplayConnectionLost(std::function<void()> handler);

// What SDL leaves undone on X11: the window manager places the window (SDL marks its position
// as the user's), and old tools read the caption from WM_NAME in a form they understand.
void FollowDesktopConventions(SDL_Window* window, const std::string& caption);

// Sleeps until the window system has an event for us, a signal comes, or ms have passed.
void WaitForEvents(SDL_Window* window, uint32_t ms);

// Destroys the window, then waits for the window system's answers, so that an error about it
// reaches our own handler and not the default one that SDL puts back as it quits.
void DestroyAndSync(SDL_Window* window);

}  // namespace veltany::platform
