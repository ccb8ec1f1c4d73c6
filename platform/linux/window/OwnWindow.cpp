#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cmath>
#include <vector>

#include "platform/linux/window/WindowKinds.h"
#include "platform/linux/x11/Display.h"
#include "platform/shared/PictureFit.h"

namespace veltany::platform {

namespace {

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

NativeWindow::Own::Own(NativeWindow& window, const std::string& caption, int clientWidth, int clientHeight,
                       WindowShape shape)
    : w_(window), display_(window.display_), width_(clientWidth), height_(clientHeight), scale_(shape.scale),
      fullscreen_(shape.fullscreen) {
    const int screen = DefaultScreen(display_);
    const int screenWidth = DisplayWidth(display_, screen), screenHeight = DisplayHeight(display_, screen);
    managed_ = WindowManagerRunning();
    // A window larger than the screen would be cut by it, its picture's corner alone shown: the
    // largest scale that fits is taken instead, and one line says so.
    if (scale_ > 1) scale_ = ScaleThatFits(scale_, screenWidth, screenHeight);
    w_.outputWidth_ = width_ * scale_;
    w_.outputHeight_ = height_ * scale_;
    if (fullscreen_ && !managed_) {  // with nobody to keep the full-screen state, it covers the screen itself
        w_.outputWidth_ = screenWidth;
        w_.outputHeight_ = screenHeight;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // every pixel is ours to paint: no flash of another colour
    attributes.event_mask = OwnEvents;
    w_.target_ = {XCreateWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(w_.outputWidth_),
                             static_cast<unsigned>(w_.outputHeight_), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixmap | CWEventMask, &attributes),
               DefaultVisual(display_, screen), DefaultDepth(display_, screen), DefaultColormap(display_, screen)};
    const ::Window w = w_.target_.window;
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
    w_.rules_.Resized(w_.outputWidth_, w_.outputHeight_);
}

NativeWindow::Own::~Own() {
    if (w_.target_.window && !w_.destroyed_) XDestroyWindow(display_, w_.target_.window);
}

PictureFit NativeWindow::Own::Fit(int outputWidth, int outputHeight) const {
    if (!fullscreen_) return {scale_, false};
    return {CentredFit(outputWidth, outputHeight).scale, true};
}

// Asks the window manager to add or remove the full-screen state of the window as it is shown.
void NativeWindow::Own::AskFullscreen(bool on) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w_.target_.window;
    e.xclient.message_type = KnownAtoms().netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // add, remove
    e.xclient.data.l[1] = static_cast<long>(KnownAtoms().netWmStateFullscreen);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

// Full screen left for the ordinary window, as the rules ask at Escape.
void NativeWindow::Own::LeaveFullscreen() {
    fullscreen_ = false;
    scale_ = 1;
    if (managed_) AskFullscreen(false);
    XResizeWindow(display_, w_.target_.window, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    w_.Paint();
}

void NativeWindow::Own::Show() { XMapRaised(display_, w_.target_.window); }

// The X server's events as the window's neutral events, to the window's rules, in this one place.
void NativeWindow::Own::HandleEvent(XEvent& e, bool modal) {
    w_.rules_.SetModal(modal);
    const uint32_t now = Milliseconds();
    switch (e.type) {
        case Expose:
            if (e.xexpose.count == 0) Do(w_.rules_.Exposed());
            return;
        case ConfigureNotify: Configured(e.xconfigure); return;
        case MapNotify:
            w_.rules_.Shown(true);
            // The state asked for before the window mapped, asked again now that it shows, as a
            // manager that took the window before reading it expects.
            if (fullscreen_ && managed_) AskFullscreen(true);
            // A new window has the focus, as the desktop gives it; with no window manager to give
            // it, the window takes it itself.
            if (!managed_) XSetInputFocus(display_, w_.target_.window, RevertToParent, CurrentTime);
            return;
        case UnmapNotify: w_.rules_.Shown(false); return;  // minimised
        case DestroyNotify:
            if (e.xdestroywindow.window == w_.target_.window) w_.destroyed_ = true;
            return;
        case FocusIn:
        case FocusOut:
            // A grab's passing focus, and the pointer's under a focus that follows it, are no change.
            if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab || e.xfocus.detail == NotifyPointer) return;
            w_.rules_.Focused(e.type == FocusIn);
            return;
        case ClientMessage:
            if (e.xclient.message_type == KnownAtoms().wmProtocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == KnownAtoms().wmDeleteWindow) {
                Do(w_.rules_.CloseAsked());
            }
            return;
        case LeaveNotify: Do(w_.rules_.PointerLeft()); return;
        case EnterNotify: Do(w_.rules_.PointerEntered(now, e.xcrossing.x, e.xcrossing.y)); return;
        case MotionNotify: Do(w_.rules_.PointerMoved(now, e.xmotion.x, e.xmotion.y)); return;
        case KeyPress: Do(w_.rules_.Key(KeyDownOf(e.xkey), fullscreen_)); return;
        case ButtonPress:
            if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {  // the wheel, a notch a press
                Do(w_.rules_.Wheel({e.xbutton.button == Button4 ? 1.0 : -1.0, WheelUnit::Notches,
                                 (e.xbutton.state & ShiftMask) != 0, (e.xbutton.state & Mod1Mask) != 0}));
            } else if (e.xbutton.button <= Button3) {
                Do(w_.rules_.Click());
            }
            return;
        default: return;
    }
}

// What the rules ask, as X does it.
void NativeWindow::Own::Do(const Reaction& r) {
    if (r.close) w_.closing_ = true;
    if (r.leaveFullscreen) LeaveFullscreen();
    else if (r.hintChanged || r.repaint) w_.Paint();
}

void NativeWindow::Own::Configured(const XConfigureEvent& e) {
    w_.outputWidth_ = e.width;
    w_.outputHeight_ = e.height;
    FindPointer();
    if (w_.OnMoveOrSizeEnded) w_.OnMoveOrSizeEnded();
    Do(w_.rules_.Resized(e.width, e.height));
}

// A window that moves or grows under a resting pointer (full screen, for one) sends no motion: the
// pointer's place in it is asked of the X server, so the hint opens beside the pointer.
void NativeWindow::Own::FindPointer() {
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (XQueryPointer(display_, w_.target_.window, &root, &child, &rootX, &rootY, &x, &y, &mask)) w_.rules_.WindowMoved(x, y);
}

void NativeWindow::Own::Tick(uint32_t now) { Do(w_.rules_.Tick(now)); }

}  // namespace veltany::platform
