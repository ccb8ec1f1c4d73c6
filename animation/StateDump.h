#pragma once

#include <string>

#include "animation/AnimationState.h"

namespace veltany {

// The state as the driver's dump prints it: the counters, the shared slot and every point, each
// number to the last bit, so that two builds' swarms can be compared as text.
std::string StateDump(const AnimationState& s);

}  // namespace veltany
