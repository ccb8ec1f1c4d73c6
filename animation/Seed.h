#pragma once

#include <functional>

#include "animation/AnimationState.h"

namespace veltany {

// The start-up seeding of the swarm: positions, pattern countdowns, expired phases, the phase step.
void SeedSwarm(AnimationState& s);

// The countdown starts from the period in force: timer := time.
void StartCountdown(AnimationState& s);

// The program's start, the same in the window and in the driver: the swarm seeded, the settings
// read by whoever starts it, and the countdown started from the period they give.
void StartUp(AnimationState& s, const std::function<void()>& readSettings);

}  // namespace veltany
