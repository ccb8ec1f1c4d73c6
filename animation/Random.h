#pragma once

#include <cstdint>

namespace veltany {

// The program's single generator: a 32-bit linear congruential one.
void SetRandSeed(uint32_t seed);
uint32_t RandSeed();

// A whole number 0 … n − 1.
int32_t Random(int32_t n);

}  // namespace veltany
