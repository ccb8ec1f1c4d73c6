#pragma once

#include <cstdint>

#include "animation/number/Extended.h"

namespace veltany {

enum class Axis { X, Y };  // x moves with the cosine, y with the sine

// The pattern slot in use for the point being moved.
struct PatternInUse {
    double p;  // pattern number 0 … 3
    double T;  // its countdown (read by mode 4 only)
};

// The whole-pixel step of one axis; a mode outside 0 … 4 gives 0 and draws nothing.
int32_t Displacement(int32_t rm, PatternInUse slot, Axis axis, double v);

// The same step before it is rounded, in extended precision, with the same draws.
Extended DisplacementValue(int32_t rm, PatternInUse slot, Axis axis, double v);

}  // namespace veltany
