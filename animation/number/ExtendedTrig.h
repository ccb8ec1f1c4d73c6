#pragma once

#include "animation/number/Extended.h"

namespace veltany {

// Cosine and sine in the motion rules' type (a 64-bit significand) by the program's own arithmetic, so
// that every build, whatever its C library or CPU, moves the points alike. Below 2^41 radians
// (the motion rules' angles stay below 5 × 10^5) in whole-number arithmetic (FixedPointTrig.h),
// at most half an ulp and a little from the true value; beyond, in the type's own steps.
Extended ExtendedCos(Extended angle);
Extended ExtendedSin(Extended angle);

// The same steps in the software type, wherever it is not the one in use (to prove the two alike).
SoftExtended SoftCos(SoftExtended angle);
SoftExtended SoftSin(SoftExtended angle);

}  // namespace veltany
