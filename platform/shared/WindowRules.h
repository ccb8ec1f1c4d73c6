#pragma once

#include <cstdint>

#include "components/WheelTurns.h"
#include "control/Commands.h"
#include "platform/Window.h"

namespace veltany::platform {

// The window's behaviour, written once for every platform. Each platform's window turns its
// system's input into the few neutral events below, in one place, and hands them to these rules;
// it then does, as its system does it, what the rules' reaction asks (leave full screen, show the
// hint again, close). The platform keeps only what its system does differently.

// The desktop's virtual-key codes the rules tell apart (Win32's numbering, which a browser's
// keyCode shares for these keys). Every platform turns its system's keys into them.
inline constexpr int VkTab = 9, VkEscape = 27, VkUp = control::VkUp, VkDown = control::VkDown;

// A key pressed, with the modifiers held as it was.
struct KeyDown {
    int key = 0;  // a code above, any other of the system's, or 0 for a key the program does not tell apart
    bool shift = false, alt = false, ctrl = false;
};

// How a wheel's delta is counted.
enum class WheelUnit {
    Notches,   // whole notches, as X's buttons 4 and 5 give them
    Value120,  // 120 a notch, parts of one from fine wheels (Win32's WHEEL_DELTA, libinput's value120)
    Lines,     // lines of text, a browser's line mode: a notch an event (3 lines in Firefox)
    Pixels,    // pixels: a browser's pixel mode, a trackpad, and any swipe or notch source that
               // measures its distance in pixels (the page's touch swipe feeds its moves here)
};

// A turn of the wheel, positive away from the user (up).
struct WheelTurn {
    double delta = 0;
    WheelUnit unit = WheelUnit::Notches;
    bool shift = false, alt = false;
};

// A rectangle in a platform's pixels: the screen (or the area the hint must stay in), a box.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Area&, const Area&) = default;
};

// What a platform does once the rules have taken an event; each as its system does it.
struct Reaction {
    bool leaveFullscreen = false;  // Escape in full screen: the ordinary window again
    bool hintChanged = false;      // the hint opened or went away: show it (or the picture) again
    bool repaint = false;          // the picture must be shown again whole
    bool close = false;            // the owner lets the window close
};

// The wheel's rule: deltas of every unit to whole notches. A notch of a mouse is one step in
// every browser and system: a pixel-mode event of at least MousePixels is a mouse's notch (or
// several, at NotchPixels each, rounded: Chromium sends 120 px a notch, Firefox 114, others 100
// or 125 with the page's zoom or the screen's pixel ratio), a line-mode event of a line or more
// is one too (or several, at NotchLines each, rounded: Firefox's notch is the system's 3 lines),
// a value of 120 is a notch; smaller deltas (a trackpad's steps, a swipe's moves, part of a line)
// add up at NotchPixels or NotchLines a notch, and parts of a notch of every unit add up with the
// rest.
class WheelNotches {
public:
    static constexpr double NotchPixels = 120;
    static constexpr double MousePixels = 50;  // below this, a pixel delta is a trackpad's part of a notch
    static constexpr double NotchLines = 3;

    // The whole notches now complete: positive up, negative down.
    int Add(double delta, WheelUnit unit);

private:
    components::WheelTurns turns_;
};

// The hint's place: its box's top left BelowPointer below the pointer, its left edge at the
// pointer's; kept on the screen at all four edges: moved left from the right edge, right from the
// left edge, above the pointer (AbovePointer above it) from the bottom edge, down from the top.
// The pointer and the screen in the platform's pixels; scale: the platform's pixels per picture
// pixel, for the distances (a page's CSS pixels of a magnified canvas).
inline constexpr int AbovePointer = 2;
Area HintBox(int pointerX, int pointerY, int width, int height, const Area& screen, double scale = 1);

// Tab and Shift+Tab move the focus on, as the desktop's dialog keys do, and reach no key handler;
// with Ctrl or Alt held they are the program's.
inline bool IsDialogKey(const KeyDown& k) { return k.key == VkTab && !k.ctrl && !k.alt; }

// The rules of one window: its owner's handlers and hint, the wheel's notches, the focus.
class WindowRules {
public:
    explicit WindowRules(WindowEvents& owner) : owner_(owner) {}

    // While a modal box is up, no input reaches the owner: no key, wheel, click, pointer or
    // close; the pointer leaving still puts the hint away.
    void SetModal(bool on) { modal_ = on; }
    bool Modal() const { return modal_; }

    Reaction Key(const KeyDown& k, bool fullscreen);
    Reaction Wheel(const WheelTurn& w);
    Reaction PointerEntered(uint32_t now, int x, int y);
    Reaction PointerMoved(uint32_t now, int x, int y);
    Reaction PointerLeft();
    void WindowMoved(int x, int y) { owner_.Hint.WindowMoved(x, y); }  // the pointer's place in a window that moved
    Reaction Click();  // a button (not the wheel): the hint goes until the pointer comes back
    Reaction CloseAsked();
    Reaction Left();  // out of sight, still open (a page): the owner's OnLeft, never under a box
    Reaction Exposed() { return {.repaint = true}; }
    Reaction Resized(int width, int height);
    void Focused(bool on) { focused_ = on; }
    void Shown(bool on) { shown_ = on; }

    // The hint's timers: Tick when MsUntilChange has passed.
    Reaction Tick(uint32_t now);
    uint32_t MsUntilChange(uint32_t now) const { return owner_.Hint.MsUntilChange(now); }

    // Frames run while the window shows and has the focus (it counts as focused from the start).
    bool Active() const { return focused_ && shown_; }
    const components::HoverHint& Hint() const { return owner_.Hint; }

private:
    WindowEvents& owner_;
    WheelNotches wheel_;
    bool modal_ = false;
    bool focused_ = true;
    bool shown_ = true;
    int width_ = -1, height_ = -1;
};

}  // namespace veltany::platform
