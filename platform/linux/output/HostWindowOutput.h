#pragma once

#include <memory>

#include "platform/linux/output/WindowOutput.h"

struct SDL_Window;

namespace veltany::platform {

// The output for another program's window on X11 (and for our own where SDL cannot draw on its
// visual), drawn with the X server's fill requests on whatever visual the window has; null
// where the window is not an X11 one.
std::unique_ptr<WindowOutput> MakeHostWindowOutput(SDL_Window* window);

// Whether the window has the 24-bit true colour that SDL's window surface draws on (true where
// it is no X11 window: there SDL knows best).
bool OnPlainTrueColour(SDL_Window* window);

}  // namespace veltany::platform
