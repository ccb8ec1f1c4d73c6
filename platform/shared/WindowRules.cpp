/*
 * Turns neutral window events into calls on the owner's handlers and hint, and answers with a
 * Reaction that tells the platform what to do next. Wheel deltas pass first through WheelNotches,
 * which carries parts of a notch from one event to the next. The modal flag is tested before input
 * is handed on, while the hint's timer and the pointer's leaving go through regardless.
 */
#include "platform/shared/WindowRules.h"

#include <algorithm>
#include <cmath>

namespace veltany::platform {

int WheelNotches::Add(double delta, WheelUnit unit) {
    if (!std::isfinite(delta)) return 0;  // a broken event must not stop the wheel for good
    double notch = NotchPixels, least = MousePixels;
    switch (unit) {
        case WheelUnit::Notches: return turns_.Add(static_cast<float>(delta));
        case WheelUnit::Value120: return turns_.Add(static_cast<float>(delta / 120));
        case WheelUnit::Lines:
            notch = NotchLines;
            least = 1;
            break;
        case WheelUnit::Pixels: break;
    }
    if (std::fabs(delta) < least) return turns_.Add(static_cast<float>(delta / notch));
    // A mouse's notch, whatever its size in pixels or lines: whole, and the parts before it start afresh.
    const double most = components::WheelTurns::MostNotches;
    // The clamp comes before the rounding, so a huge finite delta cannot overflow the long. 50
    // pixels are 0.42 of a notch, raised to 1; -240 pixels are 2, given back as -2.
    const long whole = std::lround(std::fmin(most, std::fmax(1.0, std::fabs(delta) / notch)));
    turns_ = {};
    return static_cast<int>(delta > 0 ? whole : -whole);
}

Area HintBox(int pointerX, int pointerY, int width, int height, const Area& screen, double scale) {
    const int below = static_cast<int>(std::lround(components::HoverHint::BelowPointer * scale));
    const int above = static_cast<int>(std::lround(AbovePointer * scale));
    Area box{pointerX, pointerY + below, width, height};
    if (box.x + width > screen.x + screen.width) box.x = screen.x + screen.width - width;
    // Tested after the right edge, so a box wider than the screen keeps its left side in view.
    if (box.x < screen.x) box.x = screen.x;
    // With the pointer at 590, a height of 20 and scale 1, the flipped box starts at 590 - 2 - 20
    // = 568.
    if (box.y + height > screen.y + screen.height) box.y = pointerY - above - height;
    if (box.y < screen.y) box.y = screen.y;
    return box;
}

Reaction WindowRules::Key(const KeyDown& k, bool fullscreen) {
    if (modal_) return {};
    Reaction r{.leaveFullscreen = fullscreen && k.key == VkEscape};  // the key still goes on to the owner
    if (!IsDialogKey(k) && owner_.OnKeyDown) owner_.OnKeyDown(k.key, {k.shift, k.alt});
    return r;
}

Reaction WindowRules::Wheel(const WheelTurn& w) {
    if (modal_) return {};
    // One handler call per notch, counting down to zero from either sign.
    for (int n = wheel_.Add(w.delta, w.unit); n != 0; n += n > 0 ? -1 : 1) {
        if (n > 0 && owner_.OnMouseWheelUp) owner_.OnMouseWheelUp({w.shift, w.alt});
        if (n < 0 && owner_.OnMouseWheelDown) owner_.OnMouseWheelDown({w.shift, w.alt});
    }
    return {};
}

Reaction WindowRules::PointerEntered(uint32_t now, int x, int y) {
    if (!modal_) owner_.Hint.PointerEntered(now, x, y);
    return {};
}

Reaction WindowRules::PointerMoved(uint32_t now, int x, int y) {
    if (!modal_) owner_.Hint.PointerMoved(now, x, y);
    return {};
}

Reaction WindowRules::PointerLeft() {
    // Read before the hint is told, since afterwards it could no longer show whether there was one
    // to take away.
    const bool wasShown = owner_.Hint.Visible();
    owner_.Hint.PointerLeft();
    return {.hintChanged = wasShown};
}

Reaction WindowRules::Click() {
    if (modal_) return {};
    return {.hintChanged = owner_.Hint.Cancel()};
}

Reaction WindowRules::CloseAsked() {
    if (modal_) return {};
    // An owner without a handler lets the window close.
    return {.close = !owner_.OnClose || owner_.OnClose()};
}

Reaction WindowRules::Left() {
    if (!modal_ && owner_.OnLeft) owner_.OnLeft();
    return {};
}

Reaction WindowRules::Resized(int width, int height) {
    // The stored size starts at -1 by -1, so the first real size asks for a repaint.
    const bool changed = width != width_ || height != height_;
    width_ = width;
    height_ = height;
    return {.repaint = changed};
}

Reaction WindowRules::Tick(uint32_t now) { return {.hintChanged = owner_.Hint.Advance(now)}; }

}  // namespace veltany::platform
