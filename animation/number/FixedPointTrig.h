#pragma once

#include <cstdint>

namespace veltany::fixed {

// An extended value in its stored form: sign and biased exponent, then the significand with
// its leading bit.
struct Stored {
    uint16_t se;
    uint64_t m;
};

// Cosine and sine in whole-number arithmetic alone, so that every CPU and either form of the
// type gives the same bits at the same speed: the angle reduced by pi/2 to 256 bits, the
// polynomials evaluated in fixed point, the result rounded once. For angles below 2^41 in
// magnitude; false for the rest (larger, infinite, no number), left to the type's own steps.
bool Cos(Stored angle, Stored& result);
bool Sin(Stored angle, Stored& result);

}  // namespace veltany::fixed
