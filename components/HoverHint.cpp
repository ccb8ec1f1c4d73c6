/*
 * Times a hint with one state and one deadline: pointer events set them, Advance moves them on
 * once the deadline has passed, and MsUntilChange tells a caller how long it may wait before the
 * next Advance.
 */
#include "components/HoverHint.h"

namespace veltany::components {

void HoverHint::PointerEntered(uint32_t now, int x, int y) {
    state_ = State::Resting;
    deadline_ = now + Pause;
    x_ = x;
    y_ = y;
}

void HoverHint::PointerMoved(uint32_t now, int x, int y) {
    if (state_ == State::Outside) {
        PointerEntered(now, x, y);
        return;
    }
    if (state_ != State::Resting) return;  // a shown hint stays where it opened
    deadline_ = now + Pause;
    x_ = x;
    y_ = y;
}

void HoverHint::PointerLeft() { state_ = State::Outside; }

// A hint that is up moves with the pointer's place, as it opened beside it.
void HoverHint::WindowMoved(int x, int y) {
    x_ = x;
    y_ = y;
}

bool HoverHint::Cancel() {
    const bool wasShown = state_ == State::Shown;
    // Done ignores further moves, so the hint stays away until the pointer leaves or enters anew.
    if (state_ != State::Outside) state_ = State::Done;
    return wasShown;
}

bool HoverHint::Advance(uint32_t now) {
    // The signed difference survives a wrap of the counter: from 0xFFFFFF00 the 500 ms deadline is
    // 0xF4, and the result is still −500.
    if (static_cast<int32_t>(now - deadline_) < 0) return false;
    if (state_ == State::Resting) {
        state_ = State::Shown;
        deadline_ = now + HidePause;
        return true;
    }
    if (state_ == State::Shown) {
        state_ = State::Done;
        return true;
    }
    return false;
}

uint32_t HoverHint::MsUntilChange(uint32_t now) const {
    if (state_ != State::Resting && state_ != State::Shown) return UINT32_MAX;
    const int32_t left = static_cast<int32_t>(deadline_ - now);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

}  // namespace veltany::components
