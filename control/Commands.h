#pragma once

#include <cstdint>

#include "animation/AnimationState.h"
#include "control/Modifiers.h"

namespace veltany::control {

// The desktop's key numbers for the two keys the commands tell apart.
inline constexpr int VkUp = 38;
inline constexpr int VkDown = 40;


enum class Wheel { Up, Down };

// Every key-down reaching the window: steps the mode or the period and re-rolls the speed.
void KeyCommand(AnimationState& s, int key, Modifiers held);

// One wheel notch: the same as Up or Down, without a key test.
void WheelCommand(AnimationState& s, Wheel direction, Modifiers held);

}  // namespace veltany::control
