#include "platform/linux/x11/Display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <stdexcept>

#include "components/WindowId.h"
#include "platform/Window.h"
#include "platform/linux/os/Signals.h"

namespace veltany::platform {

namespace {

std::function<void()> lostHandler;

// A request about a window that has just gone (a box closed under a pending request, a window
// destroyed by its host) is no reason to end the program, as Xlib's default handler would, nor
// to say anything. Any other error is a fault of ours: said once for each kind and request.
int OnXError(::Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    static std::set<std::pair<int, int>> said;
    if (!said.insert({e->error_code, e->request_code}).second) return 0;
    char text[256] = "";
    XGetErrorText(e->display, e->error_code, text, sizeof text);
    char request[128] = "";
    const std::string number = std::to_string(e->request_code);
    XGetErrorDatabaseText(e->display, "XRequest", number.c_str(), number.c_str(), request, sizeof request);
    std::fprintf(stderr, "Veltany: X error: %s (request %s, %d.%d).\n", text, request, e->request_code,
                 e->minor_code);
    return 0;
}

int OnIoError(::Display*) {
    const bool ending = TerminationRequested();  // we shut it ourselves: a stuck server
    if (!ending) std::fprintf(stderr, "Veltany: the connection to the display was lost.\n");
    // No exception may leave through Xlib's frames: the handler's failure is said, and the end goes on.
    try {
        if (lostHandler) lostHandler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Veltany: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Veltany: the ending failed.\n");
    }
    std::fflush(nullptr);
    std::_Exit(ending ? 0 : 1);
}

}  // namespace

namespace {
bool Invisible() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}
}  // namespace

void RequireVisibleDisplay() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!Invisible() || (asked && *asked)) return;
    // A busy X server can refuse a connection for a moment, and SDL then settles for a driver
    // that shows nothing: where a display is named, it is asked again for a little while.
    const char* name = std::getenv("DISPLAY");
    for (int attempt = 0; name && *name && attempt < 20 && Invisible(); ++attempt) {
        SDL_Delay(100);
        SDL_VideoQuit();
        SDL_VideoInit("x11");
    }
    if (!Invisible()) return;
    errno = 0;
    ::Display* probe = name && *name ? XOpenDisplay(name) : nullptr;
    const int why = errno;
    if (probe) XCloseDisplay(probe);
    std::string detail;
    if (name && *name) detail = std::string(" (DISPLAY=") + name + (why && !probe ? ": " + std::string(std::strerror(why)) : "") + ")";
    throw std::runtime_error("no display" + detail);
}

void ForgetDisplayConnectionLost() { lostHandler = nullptr; }

void OnDisplayConnectionLost(SDL_Window* window, std::function<void()> handler) {
    lostHandler = std::move(handler);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        XSetIOErrorHandler(OnIoError);
        XSetErrorHandler(OnXError);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            GuardEndingAgainstAStuckServer(ConnectionNumber(info.info.x11.display));
        }
    }
}

}  // namespace veltany::platform

namespace veltany::platform {

namespace {
::Display* X11DisplayOf(SDL_Window* window, ::Window* xwindow = nullptr) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (xwindow) *xwindow = info.info.x11.window;
    return info.info.x11.display;
}
}  // namespace

HostWindowState LookAtHostWindow(SDL_Window* window) {
    ::Window xwindow = 0;
    ::Display* display = X11DisplayOf(window, &xwindow);
    HostWindowState state;
    XWindowAttributes a{};
    if (!display || !XGetWindowAttributes(display, xwindow, &a)) return state;  // gone: our handler kept quiet
    state.exists = true;
    state.viewable = a.map_state == IsViewable;
    state.width = a.width;
    state.height = a.height;
    return state;
}

bool WindowManagerRunning(SDL_Window* window) {
    ::Display* display = X11DisplayOf(window);
    if (!display) return true;  // elsewhere the compositor is the window manager
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

void InstallOwnColourMap(SDL_Window* window) {
    ::Window xwindow = 0;
    ::Display* display = X11DisplayOf(window, &xwindow);
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, xwindow, &attributes)) return;
    if (attributes.map_installed || WindowManagerRunning(window)) return;
    XInstallColormap(display, attributes.colormap);
}

void HearWhenUncovered(SDL_Window* window) {
    ::Window xwindow = 0;
    ::Display* display = X11DisplayOf(window, &xwindow);
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, xwindow, &attributes)) return;
    XSelectInput(display, xwindow, attributes.your_event_mask | ExposureMask);
}

unsigned long RootWindowId() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

namespace {
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }
}  // namespace

// XScreenSaver names the window a hack draws into; without it, --root means the root window.
std::uintptr_t HostWindowFor(std::uintptr_t named, bool root) {
    if (named || !root) return named;  // named, it wins over --root: XScreenSaver's preview gives both
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    std::uintptr_t host = given ? components::ParseWindowId(given) : 0;
    if (!host) host = RootWindowId();
    if (!host) throw std::runtime_error("no root window");
    return host;
}

void RequireDrawableWindow(unsigned long id) {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return;  // SDL says what is wrong with the display
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XWindowAttributes a{};
    const Status found = XGetWindowAttributes(display, id, &a);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    char name[32];
    std::snprintf(name, sizeof name, "0x%lx", id);
    if (!found) throw std::runtime_error(std::string("there is no window ") + name);
    if (a.c_class == InputOnly) throw std::runtime_error(std::string("window ") + name + " takes input only and cannot be drawn into");
}

void FollowDesktopConventions(SDL_Window* window, const std::string& caption) {
    ::Window xwindow = 0;
    ::Display* display = X11DisplayOf(window, &xwindow);
    if (!display) return;
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    if (hints && XGetWMNormalHints(display, xwindow, hints, &supplied)) {
        hints->flags &= ~(USPosition | PPosition);
        XSetWMNormalHints(display, xwindow, hints);
    }
    if (hints) XFree(hints);
    // COMPOUND_TEXT where the caption is not Latin-1: what pre-UTF-8 tools can decode.
    char* list[] = {const_cast<char*>(caption.c_str())};
    XTextProperty name{};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) >= 0) {
        XSetWMName(display, xwindow, &name);
        XFree(name.value);
    }
    XFlush(display);
}

void DestroyAndSync(SDL_Window* window) {
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool x11 = SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
    SDL_DestroyWindow(window);
    if (x11) XSync(info.info.x11.display, False);
}

void WindowDestroyer::operator()(SDL_Window* p) const { DestroyAndSync(p); }

}  // namespace veltany::platform
