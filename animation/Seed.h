#pragma once

#include <functional>

#include "animation/AnimationState.h"

namespace veltany {

// The start-up seeding; loadSettings stands between the phase step and timer := time.
void Seed(AnimationState& s, const std::function<void()>& loadSettings);

}  // namespace veltany
