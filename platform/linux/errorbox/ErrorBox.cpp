/*
 * Shows an error message with a red sign and a row of buttons in an X11 window of its own. The
 * constructor measures and lays out everything first, since the window's size and place follow
 * from the text, then creates the window, its output and its picture, and maps it. Nothing is
 * drawn until an Expose event arrives. Events then either move the focus, which redraws the box,
 * or leave the index of the chosen button in answer_.
 */
#include "platform/linux/errorbox/ErrorBox.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "components/LineWrap.h"
#include "platform/linux/output/PictureOutput.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

namespace {

constexpr uint32_t Ink = 0x000000, Paper = 0xFFFFFF, ButtonBand = 0xF0F0F0, ButtonFace = 0xE1E1E1,
                   ButtonEdge = 0xADADAD, DefaultEdge = 0x0078D7, SignRed = 0xE81123, SignInk = 0xFFFFFF;
constexpr int Margin = 20, SignSize = 32, SignGap = 12, MaxTextWidth = 420, BandHeight = 44, ButtonHeight = 24,
              ButtonMinWidth = 80, ButtonPadding = 14, ButtonGap = 8;
constexpr int TextLeft = Margin + SignSize + SignGap;

// A red disc with a white cross, drawn row by row.
void DrawErrorSign(PixelBuffer& p, int left, int top) {
    // The centre, 15.5, lies between pixels 15 and 16, so the disc is symmetric: columns 0 and 31
    // are both 15.5 away. In the top row only columns 12 to 19 fall inside the radius.
    const double r = SignSize / 2.0, c = r - 0.5;
    for (int y = 0; y < SignSize; ++y) {
        for (int x = 0; x < SignSize; ++x) {
            const double dx = x - c, dy = y - c;
            if (dx * dx + dy * dy > r * r) continue;
            // d1 and d2 are 0 on the two diagonals and grow away from them; below 2.5 makes each
            // stroke five pixels wide in a row. The limit of 7.2 ends the arms 6.5 pixels from the
            // centre.
            const double d1 = std::abs(dx - dy), d2 = std::abs(dx + dy);
            const bool cross = std::max(std::abs(dx), std::abs(dy)) < r * 0.45 && std::min(d1, d2) < 2.5;
            p.FillArea({left + x, top + y, 1, 1}, cross ? SignInk : SignRed);
        }
    }
}

// Xlib takes 32-bit property data as an array of longs, also where a long has 64 bits; Atom is
// such a type, so the values go in as they are.
void SetAtoms(::Display* display, ::Window w, Atom property, const Atom* values, int count) {
    XChangeProperty(display, w, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(values), count);
}

}  // namespace

ErrorBox::ErrorBox(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                   ::Window parent)
    : display_(Connection()), fonts_(DialogFace) {
    // 9 points come to a 12-pixel em at 96 dots per inch. The font is checked before any window
    // exists, so this throw leaves no window behind.
    font_ = fonts_.At(9);
    if (!font_) throw std::runtime_error("no font for the error box");
    // The zeros are the button's place and size, which Layout fills in.
    for (auto& label : buttons) buttons_.push_back({std::move(label), 0, 0, 0, 0});
    const int screen = DefaultScreen(display_);
    const int screenWidth = DisplayWidth(display_, screen), screenHeight = DisplayHeight(display_, screen);
    Layout(message, screenWidth, screenHeight);
    // Centred over the main window, and whole on the screen.
    int x = (screenWidth - width_) / 2, y = (screenHeight - height_) / 2;
    XWindowAttributes a{};
    ::Window child = 0;
    // The parent's own x and y may be relative to a window manager's frame, so its origin is
    // translated to the root window. A parent at 100, 800 wide, puts a box 480 wide at 100 + 160 =
    // 260.
    int px = 0, py = 0;
    if (parent && XGetWindowAttributes(display_, parent, &a) &&
        XTranslateCoordinates(display_, parent, DefaultRootWindow(display_), 0, 0, &px, &py, &child)) {
        x = px + (a.width - width_) / 2;
        y = py + (a.height - height_) / 2;
    }
    // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not
    // allow; a box larger than the screen starts at its top left corner.
    x = std::clamp(x, 0, std::max(0, screenWidth - width_));
    y = std::clamp(y, 0, std::max(0, screenHeight - height_));
    XSetWindowAttributes attributes{};
    // Without a background the server does not paint the window before Draw does.
    attributes.background_pixmap = None;
    // Key releases are asked for because an answer falls on the release, and StructureNotifyMask
    // brings the MapNotify that takes the focus. ClientMessage needs no mask.
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    window_ = XCreateWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixmap | CWEventMask, &attributes);
    SetCaption(window_, title);
    FollowDesktopConventions(window_, "veltany");
    XSizeHints* size = XAllocSizeHints();  // its place is the program's, and its size does not change
    size->flags = PPosition | PMinSize | PMaxSize;
    size->x = x;
    size->y = y;
    size->min_width = size->max_width = width_;
    size->min_height = size->max_height = height_;
    XSetWMNormalHints(display_, window_, size);
    XFree(size);
    const Atoms& atoms = KnownAtoms();
    SetAtoms(display_, window_, atoms.netWmWindowType, &atoms.netWmWindowTypeDialog, 1);
    // Set before mapping: once a window is mapped, its state is the window manager's to change, on
    // request by a client message.
    if (parent) {
        XSetTransientForHint(display_, window_, parent);
        SetAtoms(display_, window_, atoms.netWmState, &atoms.netWmStateModal, 1);
    }
    DrawTarget target{window_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), DefaultColormap(display_, screen)};
    std::string why;
    output_ = PictureOutput::Make(target, why);
    // A constructor that throws gets no destructor call, so the window is destroyed here by hand.
    if (!output_) {
        XDestroyWindow(display_, window_);
        throw std::runtime_error("the error box cannot be drawn: " + why);
    }
    picture_.Resize(width_, height_);
    XMapRaised(display_, window_);
    XFlush(display_);
}

ErrorBox::~ErrorBox() {
    // The output draws into the window, so it goes first.
    output_.reset();
    XDestroyWindow(display_, window_);
    XSync(display_, False);  // an error about it reaches our own handler now
}

// Sets the box's size and the places of text and buttons from the font's measures; font_ and
// buttons_ must be set before it runs.
void ErrorBox::Layout(const std::string& message, int screenWidth, int screenHeight) {
    lineHeight_ = font_->LineSkip();
    // Text starts at 64, so a screen 480 wide leaves 480 - 64 - 20 = 396 pixels for a line; a wide
    // screen gives 420, and a tiny one still 100.
    lines_ = components::WrapLines(message, std::max(100, std::min(MaxTextWidth, screenWidth - TextLeft - Margin)),
                                   [this](const std::string& text) { return font_->Width(text); });
    // A message taller than the screen loses its middle (of a long path, the folders between).
    const std::size_t fit = static_cast<std::size_t>(std::max(2, (screenHeight - 3 * Margin - BandHeight) / lineHeight_));
    if (lines_.size() > fit) {
        // The ellipsis takes one of the lines that fit, and the tail gets the odd one: of 44
        // lines, 21 head, 1 ellipsis, 22 tail. At the least, 2, the ellipsis and the last line
        // remain.
        const std::size_t head = (fit - 1) / 2, tail = fit - 1 - head;
        std::vector<std::string> shortened(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head));
        shortened.push_back("\u2026");
        shortened.insert(shortened.end(), lines_.end() - static_cast<std::ptrdiff_t>(tail), lines_.end());
        lines_ = std::move(shortened);
    }
    int textWidth = 0;
    for (const auto& line : lines_) textWidth = std::max(textWidth, font_->Width(line));
    const int textHeight = lineHeight_ * static_cast<int>(lines_.size());
    int rowWidth = 0;
    for (auto& b : buttons_) {
        b.w = std::max(ButtonMinWidth, font_->Width(b.label) + 2 * ButtonPadding);
        b.h = ButtonHeight;
        // The gap counts only from the second button on: two of the least width make 80 + 88 =
        // 168.
        rowWidth += b.w + (rowWidth ? ButtonGap : 0);
    }
    width_ = std::max({TextLeft + textWidth + Margin, rowWidth + 2 * (Margin / 2 + 2), 260});
    // A message lower than the sign is centred beside it: one line of 15 pixels starts at 20 + (32
    // - 15) / 2 = 28.
    const int body = std::max(SignSize, textHeight);
    height_ = Margin + body + Margin + BandHeight;
    textTop_ = Margin + (body - textHeight) / 2;
    // The row ends 12 pixels from the right edge: in a box 260 wide, a row of 168 starts at 80,
    // and its buttons span 80 to 160 and 168 to 248.
    int bx = width_ - (Margin / 2 + 2) - rowWidth;
    for (auto& b : buttons_) {
        b.x = bx;
        b.y = height_ - BandHeight + (BandHeight - ButtonHeight) / 2;
        bx += b.w + ButtonGap;
    }
}

// Repaints the whole picture each time, backgrounds first because BlendText mixes the ink with
// what is already there, and then hands it to the output.
void ErrorBox::Draw() {
    PixelBuffer& p = picture_;
    p.FillArea({0, 0, width_, height_ - BandHeight}, Paper);
    p.FillArea({0, height_ - BandHeight, width_, BandHeight}, ButtonBand);
    DrawErrorSign(p, Margin, Margin + (std::max(SignSize, lineHeight_ * int(lines_.size())) - SignSize) / 2);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // An empty line is not rendered but still counts in i, so it keeps its height.
        if (!lines_[i].empty()) BlendText(p, font_->Render(lines_[i]), TextLeft, textTop_ + lineHeight_ * static_cast<int>(i), Ink);
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        const bool focused = static_cast<int>(i) == focus_;  // what Return answers
        const int edge = focused ? 2 : 1;
        // The edge is what remains of this fill around the smaller face: a ring of 2 pixels with
        // the focus, 1 without.
        p.FillArea({b.x, b.y, b.w, b.h}, focused ? DefaultEdge : ButtonEdge);
        p.FillArea({b.x + edge, b.y + edge, b.w - 2 * edge, b.h - 2 * edge}, ButtonFace);
        const TextImage label = font_->Render(b.label);
        BlendText(p, label, b.x + (b.w - label.width) / 2, b.y + (b.h - font_->Height()) / 2, Ink);
    }
    output_->ShowPixels(p, 0, 0);
    output_->Present();
}

void ErrorBox::HandleEvent(XEvent& e) {
    switch (e.type) {
        case ClientMessage:
            if (e.xclient.message_type == KnownAtoms().wmProtocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == KnownAtoms().wmDeleteWindow) {
                // Closing the window answers the first button, as Escape does.
                answer_ = 0;
            }
            break;
        case Expose:
            // The count tells how many Expose events still follow; one full redraw at the last
            // covers them all.
            if (e.xexpose.count == 0) Draw();
            break;
        case MapNotify: {  // only a window that shows can take the focus
            XWindowAttributes a{};
            // A mapped window is not viewable while an ancestor is unmapped, and X answers a focus
            // request for such a window with an error.
            if (XGetWindowAttributes(display_, window_, &a) && a.map_state == IsViewable) {
                XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
            }
            break;
        }
        case KeyPress:
        case KeyRelease: Key(e.xkey); break;
        case ButtonRelease:
            if (e.xbutton.button == Button1) Click(e.xbutton.x, e.xbutton.y);
            break;
        default: break;
    }
}

// The box goes on the key's release, so that the release does not land on a window that is gone;
// a release of a key pressed before the box came up does not count. Return and Space answer the
// button with the focus, Escape the first; Tab and the arrows move the focus, so that every
// button can be chosen without a pointer.
void ErrorBox::Key(XKeyEvent& e) {
    // Index 0 gives the key without its modifiers, so Shift with Tab can still come as XK_Tab; the
    // shift state is therefore looked at below.
    const KeySym key = XLookupKeysym(&e, 0);
    const bool down = e.type == KeyPress;
    const bool answers = key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape;
    if (answers && down) {
        pressed_ = key;
    } else if (answers && pressed_ == key) {
        answer_ = key == XK_Escape ? 0 : focus_;
    } else if (down && (key == XK_Tab || key == XK_ISO_Left_Tab || key == XK_Left || key == XK_Right)) {
        const int n = static_cast<int>(buttons_.size());
        const bool back = key == XK_Left || key == XK_ISO_Left_Tab || (key == XK_Tab && (e.state & ShiftMask));
        // Adding n - 1 steps back without going negative: of three buttons, from 0 back gives (0 +
        // 2) % 3 = 2.
        focus_ = (focus_ + (back ? n - 1 : 1)) % n;
        Draw();
    }
}

// The right and bottom edges are outside a button, and a click that hits none leaves answer_ as it
// was.
void ErrorBox::Click(int x, int y) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) answer_ = static_cast<int>(i);
    }
}

}  // namespace veltany::platform
