#pragma once

#include "animation/AnimationState.h"

namespace veltany {

// The speed re-roll comes in two halves because the commands do other work between them.
void DrawSpeedLevel(AnimationState& s);
void SetPhaseStep(AnimationState& s);

}  // namespace veltany
