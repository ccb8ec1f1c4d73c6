#pragma once

#include "animation/number/Extended.h"

namespace veltany {

// Cosine and sine in the motion rules' type (a 64-bit significand) by the program's own arithmetic, so
// that every build, whatever its C library, moves the points alike: the argument reduced by
// pi/2 exactly, for angles below 3 × 10^9 radians (the motion rules' stay below 5 × 10^5), and
// Taylor polynomials on what is left. Each result lies within an ulp of the true value.
Extended ExtendedCos(Extended angle);
Extended ExtendedSin(Extended angle);

// The same steps in the software type, wherever it is not the one in use (to prove the two alike).
SoftExtended SoftCos(SoftExtended angle);
SoftExtended SoftSin(SoftExtended angle);

}  // namespace veltany
