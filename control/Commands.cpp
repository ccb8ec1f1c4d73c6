#include "control/Commands.h"

#include "animation/SpeedReroll.h"

namespace veltany::control {

namespace {

// These fields step in plain 32-bit arithmetic and wrap as 32-bit numbers do; the sum is formed
// unsigned, so that no signed overflow is undefined behaviour.
int32_t WrappingAdd(int32_t value, int32_t delta) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

void WrapMode(AnimationState& s) {
    if (s.rm < 0) s.rm = 4;
    if (s.rm > 4) s.rm = 0;
}

void ClampPeriod(AnimationState& s) {
    if (s.time < s.timer) s.timer = s.time;
    if (s.timer < 0) s.timer = 0;
    if (s.time < 0) s.time = 0;
}

// direction is +1 for Up, −1 for Down, 0 for any other key.
void Command(AnimationState& s, int direction, Modifiers held) {
    DrawSpeedLevel(s);
    const bool plain = !held.shift && !held.alt;
    if (plain) s.rm = WrappingAdd(s.rm, direction);
    WrapMode(s);
    SetPhaseStep(s);
    if (held.shift) s.time = WrappingAdd(s.time, 10 * direction);
    if (held.alt) s.time = WrappingAdd(s.time, direction);
    ClampPeriod(s);
}

}  // namespace

void KeyCommand(AnimationState& s, int key, Modifiers held) {
    const int direction = key == VkUp ? 1 : key == VkDown ? -1 : 0;
    Command(s, direction, held);
}

void WheelCommand(AnimationState& s, Wheel direction, Modifiers held) {
    Command(s, direction == Wheel::Up ? 1 : -1, held);
}

}  // namespace veltany::control
