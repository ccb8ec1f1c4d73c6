// Faults put into the real program from outside, through the Xlib calls it makes, so that its
// error paths can be seen as a user sees them. Preloaded (LD_PRELOAD) by the window tests:
//   INJECT_NO_SURFACE_WHILE=FILE  no graphics context can be made on the main window while FILE
//                                 exists (the error box, named "Veltany", still gets one)
//   INJECT_THROW_ONCE=FILE        the next flush of a frame throws, once, when FILE exists
//   INJECT_BAD_X_REQUEST=FILE     the next flush of a frame first sends the X server two
//                                 requests it refuses (BadValue), once, when FILE exists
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

// Xlib makes each screen's default graphics context as it opens the display: those are let be.
bool opening = false;

bool IsTheErrorBox(Display* display, Drawable d) {
    char* name = nullptr;
    const bool box = XFetchName(display, d, &name) && name && std::strcmp(name, "Veltany") == 0;
    if (name) XFree(name);
    return box;
}

}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
    static auto real = Real<Display* (*)(const char*)>("XOpenDisplay");
    opening = true;
    Display* display = real(name);
    opening = false;
    return display;
}

extern "C" GC XCreateGC(Display* display, Drawable d, unsigned long mask, XGCValues* values) {
    static auto real = Real<GC (*)(Display*, Drawable, unsigned long, XGCValues*)>("XCreateGC");
    if (!opening && Exists("INJECT_NO_SURFACE_WHILE") && !IsTheErrorBox(display, d)) return nullptr;
    return real(display, d, mask, values);
}

extern "C" int XFlush(Display* display) {
    static auto real = Real<int (*)(Display*)>("XFlush");
    if (Exists("INJECT_BAD_X_REQUEST")) {
        unlink(std::getenv("INJECT_BAD_X_REQUEST"));
        for (int k = 0; k < 2; ++k) {  // a pixmap of no width: BadValue, twice
            XCreatePixmap(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(DefaultDepth(display, 0)));
        }
        XSync(display, False);  // the errors come back now, to the program's own handler
    }
    if (Exists("INJECT_THROW_ONCE")) {
        unlink(std::getenv("INJECT_THROW_ONCE"));
        throw std::runtime_error("Injected fault in a frame");
    }
    return real(display);
}
