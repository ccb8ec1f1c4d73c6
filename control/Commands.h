#pragma once

#include <cstdint>

#include "animation/AnimationState.h"

namespace veltany::control {

inline constexpr int VkUp = 38;
inline constexpr int VkDown = 40;

// The held state of the two modifiers at the moment a command is handled; Ctrl never counts.
struct Modifiers {
    bool shift = false;
    bool alt = false;
};

enum class WheelDirection { Up, Down };

// Every key-down reaching the window: steps the mode or the period and re-rolls the speed.
void FormKeyDown(AnimationState& s, int key, Modifiers held);

// One wheel notch: the same as Up or Down, without a key test.
void FormMouseWheelUp(AnimationState& s, Modifiers held);
void FormMouseWheelDown(AnimationState& s, Modifiers held);

}  // namespace veltany::control
