/*
 * Keeps the process's single X connection, with its atoms and error handlers, and answers
 * questions about windows over it. OpenConnection has to succeed before the window functions are
 * called, since they use the shared display and atoms without checking them. Ordinary X errors are
 * reported and survived, while a lost connection ends the process in OnIoError.
 */
#include "platform/linux/x11/Display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/linux/os/Signals.h"
#include "platform/linux/x11/LegacyText.h"

namespace veltany::platform {

namespace {

::Display* display = nullptr;
Atoms atoms{};
std::function<void()> lostHandler;

// A request about a window that has just gone (a box closed under a pending request, a window
// destroyed by its host) is no reason to end the program, as Xlib's default handler would, nor
// to say anything. Any other error is a fault of ours: said once for each kind and request.
int OnXError(::Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    static std::set<std::pair<int, int>> said;
    // The insert fails for a pair already in the set, so a request that keeps failing in the same
    // way is printed once.
    if (!said.insert({e->error_code, e->request_code}).second) return 0;
    char text[256] = "";
    XGetErrorText(e->display, e->error_code, text, sizeof text);
    char request[128] = "";
    const std::string number = std::to_string(e->request_code);
    // The request's number serves as the key and also as the default text, so a request the
    // database does not know is printed by its number.
    XGetErrorDatabaseText(e->display, "XRequest", number.c_str(), number.c_str(), request, sizeof request);
    std::fprintf(stderr, "Veltany: X error: %s (request %s, %d.%d).\n", text, request, e->request_code,
                 e->minor_code);
    return 0;
}

// Xlib ends the process itself if this handler returns, so the handler runs the program's own
// ending first and then exits.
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
    // _Exit flushes no streams and runs no static destructors or atexit functions: the output is
    // flushed by hand, and nothing gets to use the dead connection on the way out.
    std::fflush(nullptr);
    std::_Exit(ending ? 0 : 1);
}

int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

void InternAtoms() {
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_ICON",
                           "_NET_WM_PID", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MODAL",
                           "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_SUPPORTING_WM_CHECK",
                           "_NET_WM_ICON_NAME", "COMPOUND_TEXT"};
    // The results are copied by position, so the names above, these indices and the members of
    // Atoms must keep one order. A new atom has to be added in all three.
    Atom found[std::size(names)];
    // One call fetches them all together; False has the server create the names it does not know
    // yet.
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, found);
    atoms = {found[0], found[1], found[2], found[3], found[4],  found[5],  found[6],
             found[7], found[8], found[9], found[10], found[11], found[12], found[13]};
}

}  // namespace

void OpenConnection() {
    if (display) return;
    const char* name = std::getenv("DISPLAY");
    int why = 0;
    // A busy X server can refuse a connection for a moment: where a display is named, it is
    // asked again for a little while.
    for (int attempt = 0; !display && attempt < 20; ++attempt) {
        // The wait comes before each attempt but the first: 20 attempts make 19 waits of 100 ms,
        // about 1.9 s besides the time spent connecting.
        if (attempt) ::poll(nullptr, 0, 100);
        errno = 0;
        display = XOpenDisplay(nullptr);
        // Saved at once, since later calls may change errno; it was cleared before the attempt so
        // that no older error is reported.
        why = errno;
        if (!name || !*name) break;
    }
    if (!display) {
        std::string detail;
        // With DISPLAY set to :0 and a refused connection, the message ends in "(DISPLAY=:0:
        // Connection refused)". The reason is left out when errno stayed 0.
        if (name && *name) detail = std::string(" (DISPLAY=") + name + (why ? ": " + std::string(std::strerror(why)) : "") + ")";
        throw std::runtime_error("no display" + detail);
    }
    // Both handlers are in place before InternAtoms makes the first requests.
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnIoError);
    InternAtoms();
    GuardEndingAgainstAStuckServer(ConnectionNumber(display));
}

void CloseConnection() {
    if (!display) return;
    // The guard gives up the descriptor before it is closed, as the system may hand the same
    // number to another file afterwards.
    GuardEndingAgainstAStuckServer(-1);
    XCloseDisplay(display);
    display = nullptr;
}

::Display* Connection() { return display; }
const Atoms& KnownAtoms() { return atoms; }

// One handler is held at a time, and a new one replaces it. Whatever it captures must live until
// ForgetDisplayConnectionLost is called.
void OnDisplayConnectionLost(std::function<void()> handler) { lostHandler = std::move(handler); }
void ForgetDisplayConnectionLost() { lostHandler = nullptr; }

bool WindowManagerRunning() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with type None and no items, so the type and the
    // count decide the answer.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), atoms.netSupportingWmCheck, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

HostWindowState LookAtHostWindow(::Window window) {
    HostWindowState state;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a)) return state;  // gone: our handler kept quiet
    state.exists = true;
    // IsViewable also requires every ancestor to be mapped, so a mapped window inside an unmapped
    // one counts as not shown.
    state.viewable = a.map_state == IsViewable;
    state.width = a.width;
    state.height = a.height;
    return state;
}

XWindowAttributes RequireDrawableWindow(::Window window) {
    // Errors arrive late and the handler is process-wide. This sync delivers those of earlier
    // requests to the usual handler; the one after the query keeps its own errors within the quiet
    // stretch.
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    XWindowAttributes a{};
    const Status found = XGetWindowAttributes(display, window, &a);
    XSync(display, False);
    XSetErrorHandler(previous);
    char name[32];
    std::snprintf(name, sizeof name, "0x%lx", window);
    if (!found) throw std::runtime_error(std::string("there is no window ") + name);
    if (a.c_class == InputOnly) throw std::runtime_error(std::string("window ") + name + " takes input only and cannot be drawn into");
    return a;
}

void SetCaption(::Window window, const std::string& caption) {
    const auto set = [window](Atom property, Atom type, const std::string& value) {
        XChangeProperty(display, window, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    };
    set(atoms.netWmName, atoms.utf8String, caption);
    set(atoms.netWmIconName, atoms.utf8String, caption);
    // Window managers that do not read the UTF-8 names use WM_NAME and WM_ICON_NAME. LegacyTextOf
    // supplies their bytes and type, except where it leaves the conversion to Xlib below.
    const LegacyText legacy = LegacyTextOf(caption);
    if (legacy.type != LegacyText::Type::LeftToXlib) {
        const Atom type = legacy.type == LegacyText::Type::String ? XA_STRING : atoms.compoundText;
        set(XA_WM_NAME, type, legacy.bytes);
        set(XA_WM_ICON_NAME, type, legacy.bytes);
        return;
    }
    char* list[] = {const_cast<char*>(caption.c_str())};
    XTextProperty name{};
    // A positive result counts characters that could not be converted, but the text is still
    // usable; only a negative one means that there is no property to set or free.
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) >= 0) {
        XSetWMName(display, window, &name);
        XSetWMIconName(display, window, &name);
        XFree(name.value);
    }
}

void FollowDesktopConventions(::Window window, const char* instance) {
    Atom protocols[] = {atoms.wmDeleteWindow};
    // Having announced this protocol, the window is sent a ClientMessage when the user closes it,
    // which NativeWindow::Own passes to the rules as a request to close.
    XSetWMProtocols(display, window, protocols, 1);
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>("Veltany")};
    XSetClassHint(display, window, &hint);
    // Xlib reads properties of format 32 as an array of long, even where long has 64 bits, so the
    // pid is widened before its address is passed.
    const long pid = ::getpid();
    XChangeProperty(display, window, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace veltany::platform
