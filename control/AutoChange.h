#pragma once

#include "animation/AnimationState.h"

namespace veltany::control {

// One tick of the one-second clock: count the period down, and at 0 draw a new speed and mode.
void AutoChangeTick(AnimationState& s);

}  // namespace veltany::control
