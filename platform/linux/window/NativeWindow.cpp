#include "platform/linux/window/NativeWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "components/WindowId.h"
#include "platform/Clock.h"
#include "platform/shared/PictureFit.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

namespace {

// A host's window is looked at this often: shown or not, resized, or gone.
constexpr uint32_t HostLookInterval = 250;

constexpr long OwnEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | PointerMotionMask | EnterWindowMask |
                           LeaveWindowMask | ExposureMask | StructureNotifyMask | FocusChangeMask;

// A key press as the window's rules take it: the desktop's virtual-key code (Up and Down, the
// keypad's too without Num Lock, Escape and Tab; 0 for every other key), and the modifiers held.
KeyDown KeyDownOf(XKeyEvent& e) {
    KeyDown k{0, (e.state & ShiftMask) != 0, (e.state & Mod1Mask) != 0, (e.state & ControlMask) != 0};
    // Escape and Tab by the key itself (Shift+Tab is still Tab); the arrows by the keysym as the
    // keyboard's state gives it: the keypad's 8 is Up while Num Lock is off.
    const KeySym base = XLookupKeysym(&e, 0);
    KeySym sym = NoSymbol;
    XLookupString(&e, nullptr, 0, &sym, nullptr);
    if (base == XK_Escape) k.key = VkEscape;
    else if (base == XK_Tab) k.key = VkTab;
    else if (sym == XK_Up || sym == XK_KP_Up) k.key = VkUp;
    else if (sym == XK_Down || sym == XK_KP_Down) k.key = VkDown;
    return k;
}

// The window's icon for the desktop's task list: the blue surface with a loop of white points.
std::vector<long> Icon() {
    constexpr int Size = 32;
    std::vector<long> icon(2 + Size * Size, 0xFF0000FFL);
    icon[0] = icon[1] = Size;
    for (int k = 0; k < 48; ++k) {
        const double t = k * 2 * 3.14159265358979 / 48;
        const int x = static_cast<int>(std::lround(15.5 + 11 * std::cos(t)));
        const int y = static_cast<int>(std::lround(15.5 + 11 * std::sin(2 * t)));
        icon[2 + static_cast<std::size_t>(y * Size + x)] = 0xFFFFFFFFL;
    }
    return icon;
}

}  // namespace

#include "platform/shared/Window.inl"

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : NativeWindowPart(owner), display_(Connection()), fonts_(WindowFace), width_(clientWidth),
      height_(clientHeight), scale_(shape.scale), fullscreen_(shape.fullscreen), host_(shape.host) {
    if (!host_) {
        Create(caption);
        rules_.Resized(outputWidth_, outputHeight_);
        return;
    }
    const XWindowAttributes a = RequireDrawableWindow(host_);
    target_ = {host_, a.visual, a.depth, a.colormap};
    outputWidth_ = a.width;
    outputHeight_ = a.height;
    // Another program's window tells its owner, not us, when a part of it is uncovered: we ask
    // to hear that too, and show the picture whole again.
    XSelectInput(display_, host_, ExposureMask);
}

NativeWindow::~NativeWindow() {
    if (!host_ && target_.window) XDestroyWindow(display_, target_.window);
    XSync(display_, False);  // an error about it reaches our own handler now, not later
}

void NativeWindow::Create(const std::string& caption) {
    const int screen = DefaultScreen(display_);
    const int screenWidth = DisplayWidth(display_, screen), screenHeight = DisplayHeight(display_, screen);
    managed_ = WindowManagerRunning();
    // A window larger than the screen would be cut by it, its picture's corner alone shown: the
    // largest scale that fits is taken instead, and one line says so.
    if (scale_ > 1) scale_ = ScaleThatFits(scale_, screenWidth, screenHeight);
    outputWidth_ = width_ * scale_;
    outputHeight_ = height_ * scale_;
    if (fullscreen_ && !managed_) {  // with nobody to keep the full-screen state, it covers the screen itself
        outputWidth_ = screenWidth;
        outputHeight_ = screenHeight;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // every pixel is ours to paint: no flash of another colour
    attributes.event_mask = OwnEvents;
    target_ = {XCreateWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(outputWidth_),
                             static_cast<unsigned>(outputHeight_), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixmap | CWEventMask, &attributes),
               DefaultVisual(display_, screen), DefaultDepth(display_, screen), DefaultColormap(display_, screen)};
    const ::Window w = target_.window;
    SetCaption(w, caption);
    FollowDesktopConventions(w, "veltany");
    // The window manager places the window: no position is marked as the user's or the program's.
    XSizeHints* size = XAllocSizeHints();
    size->flags = PMinSize;
    size->min_width = size->min_height = 1;
    XSetWMNormalHints(display_, w, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(display_, w, hints);
    XFree(hints);
    const std::vector<long> icon = Icon();
    XChangeProperty(display_, w, KnownAtoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    if (fullscreen_ && managed_) {  // asked before it maps, the state is the window's from the start
        const Atom state = KnownAtoms().netWmStateFullscreen;
        XChangeProperty(display_, w, KnownAtoms().netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&state), 1);
    }
}

PictureFit NativeWindow::Fit(int outputWidth, int outputHeight) const {
    if (!fullscreen_ && !host_) return {scale_, false};
    return {CentredFit(outputWidth, outputHeight).scale, true};
}

// Asks the window manager to add or remove the full-screen state of the window as it is shown.
void NativeWindow::AskFullscreen(bool on) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target_.window;
    e.xclient.message_type = KnownAtoms().netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // add, remove
    e.xclient.data.l[1] = static_cast<long>(KnownAtoms().netWmStateFullscreen);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

// Escape leaves full screen for the ordinary window; the key still goes on to the owner.
void NativeWindow::LeaveFullscreen() {
    fullscreen_ = false;
    scale_ = 1;
    if (managed_) AskFullscreen(false);
    XResizeWindow(display_, target_.window, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    Paint();
}

void NativeWindow::Show() {
    if (OnShow) OnShow();
    if (host_) LookAtHost(Milliseconds());
    else XMapRaised(display_, target_.window);
    XFlush(display_);
    if (OnShown) OnShown();
}

// The X server's events as the window's neutral events, to the window's rules, in this one place.
void NativeWindow::HandleEvent(XEvent& e, bool modal) {
    if (e.xany.window != target_.window) return;
    if (host_) {  // input is the host's business; only what concerns the picture counts
        if (e.type == Expose && e.xexpose.count == 0) Paint();
        return;
    }
    rules_.SetModal(modal);
    const uint32_t now = Milliseconds();
    switch (e.type) {
        case Expose:
            if (e.xexpose.count == 0) Do(rules_.Exposed());
            return;
        case ConfigureNotify: Configured(e.xconfigure); return;
        case MapNotify:
            rules_.Shown(true);
            // The state asked for before the window mapped, asked again now that it shows, as a
            // manager that took the window before reading it expects.
            if (fullscreen_ && managed_) AskFullscreen(true);
            // A new window has the focus, as the desktop gives it; with no window manager to give
            // it, the window takes it itself.
            if (!managed_) XSetInputFocus(display_, target_.window, RevertToParent, CurrentTime);
            return;
        case UnmapNotify: rules_.Shown(false); return;  // minimised
        case FocusIn:
        case FocusOut:
            // A grab's passing focus, and the pointer's under a focus that follows it, are no change.
            if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyPointer) return;
            rules_.Focused(e.type == FocusIn);
            return;
        case ClientMessage:
            if (e.xclient.message_type == KnownAtoms().wmProtocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == KnownAtoms().wmDeleteWindow) {
                Do(rules_.CloseAsked());
            }
            return;
        case LeaveNotify: Do(rules_.PointerLeft()); return;
        case EnterNotify: Do(rules_.PointerEntered(now, e.xcrossing.x, e.xcrossing.y)); return;
        case MotionNotify: Do(rules_.PointerMoved(now, e.xmotion.x, e.xmotion.y)); return;
        case KeyPress: Do(rules_.Key(KeyDownOf(e.xkey), fullscreen_)); return;
        case ButtonPress:
            if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {  // the wheel, a notch a press
                Do(rules_.Wheel({e.xbutton.button == Button4 ? 1.0 : -1.0, WheelUnit::Notches,
                                 (e.xbutton.state & ShiftMask) != 0, (e.xbutton.state & Mod1Mask) != 0}));
            } else if (e.xbutton.button <= Button3) {
                Do(rules_.Click());
            }
            return;
        default: return;
    }
}

// What the rules ask, as X does it.
void NativeWindow::Do(const Reaction& r) {
    if (r.close) closing_ = true;
    if (r.leaveFullscreen) LeaveFullscreen();
    else if (r.hintChanged || r.repaint) Paint();
}

void NativeWindow::Configured(const XConfigureEvent& e) {
    outputWidth_ = e.width;
    outputHeight_ = e.height;
    FindPointer();
    if (OnMoveOrSizeEnded) OnMoveOrSizeEnded();
    Do(rules_.Resized(e.width, e.height));
}

// A window that moves or grows under a resting pointer (full screen, for one) sends no motion: the
// pointer's place in it is asked of the X server, so the hint opens beside the pointer.
void NativeWindow::FindPointer() {
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (XQueryPointer(display_, target_.window, &root, &child, &rootX, &rootY, &x, &y, &mask)) rules_.WindowMoved(x, y);
}

void NativeWindow::Tick(uint32_t now) {
    if (host_) {
        if (static_cast<int32_t>(now - nextLook_) >= 0) LookAtHost(now);
        return;
    }
    Do(rules_.Tick(now));
}

uint32_t NativeWindow::MsUntilChange(uint32_t now) const {
    if (!host_) return rules_.MsUntilChange(now);
    const int32_t left = static_cast<int32_t>(nextLook_ - now);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// The host may unmap, resize or destroy its window at any time, and tells us nothing of it.
void NativeWindow::LookAtHost(uint32_t now) {
    nextLook_ = now + HostLookInterval;
    const HostWindowState state = LookAtHostWindow(host_);
    if (!state.exists) {
        closing_ = true;
        return;
    }
    const bool resized = state.width != outputWidth_ || state.height != outputHeight_;
    outputWidth_ = state.width;
    outputHeight_ = state.height;
    if (resized || (state.viewable && !hostShown_)) Paint();
    hostShown_ = state.viewable;
}

// XScreenSaver names the window a hack draws into; without it, --root means the root window.
std::uintptr_t HostWindowFor(std::uintptr_t named, bool root) {
    if (named || !root) return named;  // named, it wins over --root: XScreenSaver's preview gives both
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    std::uintptr_t host = given ? components::ParseWindowId(given) : 0;
    if (!host && Connection()) host = DefaultRootWindow(Connection());
    if (!host) throw std::runtime_error("no root window");
    return host;
}

}  // namespace veltany::platform
