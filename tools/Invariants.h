#pragma once

#include <optional>
#include <string>

#include "animation/AnimationState.h"

namespace veltany::trace {

// What the program promises about its state at each kind of moment; each check gives the
// first broken promise, or nothing.
std::optional<std::string> AfterStart(const AnimationState& s);
std::optional<std::string> AfterFrame(const AnimationState& s);
std::optional<std::string> AfterCommand(const AnimationState& s);
// A tick keeps 0 ≤ timer ≤ time only where it found it so.
std::optional<std::string> AfterTick(const AnimationState& before, const AnimationState& after);

}  // namespace veltany::trace
