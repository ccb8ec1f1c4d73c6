// Faults put into the real program from outside, through the SDL calls it makes, so that its
// error paths can be seen as a user sees them. Preloaded (LD_PRELOAD) by the window tests:
//   INJECT_NO_SURFACE_WHILE=FILE  the main window's surface cannot be had while FILE exists
//   INJECT_THROW_ONCE=FILE        the next present of a frame throws, once, when FILE exists
//   INJECT_BAD_X_REQUEST=FILE     the next present of a frame first sends the X server two
//                                 requests it refuses (BadValue), once, when FILE exists
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Exists(const char* variable) {
    const char* file = std::getenv(variable);
    return file && access(file, F_OK) == 0;
}

}  // namespace

extern "C" SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
    static auto real = Real<SDL_Surface* (*)(SDL_Window*)>("SDL_GetWindowSurface");
    const char* title = SDL_GetWindowTitle(window);
    const bool errorBox = title && std::strcmp(title, "Veltany") == 0;
    if (!errorBox && Exists("INJECT_NO_SURFACE_WHILE")) return nullptr;
    return real(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static auto real = Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    if (Exists("INJECT_BAD_X_REQUEST")) {
        unlink(std::getenv("INJECT_BAD_X_REQUEST"));
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            Display* display = info.info.x11.display;
            for (int k = 0; k < 2; ++k) {  // a pixmap of no width: BadValue, twice
                XCreatePixmap(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(DefaultDepth(display, 0)));
            }
            XSync(display, False);  // the errors come back now, to the program's own handler
        }
    }
    if (Exists("INJECT_THROW_ONCE")) {
        unlink(std::getenv("INJECT_THROW_ONCE"));
        throw std::runtime_error("Injected fault in a frame");
    }
    return real(window, rects, count);
}
