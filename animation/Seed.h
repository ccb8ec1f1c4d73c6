#pragma once

#include "animation/AnimationState.h"

namespace veltany {

// The start-up seeding of the swarm: positions, pattern countdowns, expired phases, the phase step.
void SeedSwarm(AnimationState& s);

// The countdown starts from the period in force: timer := time.
void StartCountdown(AnimationState& s);

}  // namespace veltany
