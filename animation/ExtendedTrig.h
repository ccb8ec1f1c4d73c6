#pragma once

namespace veltany {

// Cosine and sine in extended precision (a 64-bit mantissa) by the program's own arithmetic, so
// that every build, whatever its C library, moves the points alike: the argument reduced by
// pi/2 exactly, for angles below 3 × 10^9 radians (the motion rules' stay below 5 × 10^5), and
// Taylor polynomials on what is left. Each result lies within an ulp of the true value.
long double ExtendedCos(long double angle);
long double ExtendedSin(long double angle);

}  // namespace veltany
