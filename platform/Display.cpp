/*
 * Refuses a display that shows nothing, and ends the program when the X11 connection breaks. Both
 * functions need SDL's video started first, as the driver's name is null before that.
 */
#include "platform/Display.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace veltany::platform {

namespace {

// Xlib's handler gets only the display, so the callback waits here.
std::function<void()> lostHandler;

extern "C" int OnIoError(::Display*) {
    std::fprintf(stderr, "Veltany: the connection to the display was lost.\n");
    if (lostHandler) lostHandler();
    std::fflush(nullptr);
    // _Exit runs no destructors or exit handlers that might still use the dead connection, and it
    // may leave streams unflushed, hence the flush before it.
    std::_Exit(1);
}

}  // namespace

void RequireVisibleDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (invisible && !(asked && *asked)) throw std::runtime_error("no display");
}

void OnDisplayConnectionLost(std::function<void()> handler) {
    lostHandler = std::move(handler);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnIoError);
}

}  // namespace veltany::platform
