/*
 * Each draw advances one shared seed, so call order decides the results.
 */
#include "animation/Random.h"

namespace veltany {

namespace {
uint32_t seedValue = 0;
}

void SetRandSeed(uint32_t seed) { seedValue = seed; }

uint32_t RandSeed() { return seedValue; }

int32_t Random(int32_t n) {
    seedValue = seedValue * 134775813u + 1u;
    // Seed 0x80000000 with n = 10 gives 5, the high half.
    const uint64_t product = static_cast<uint64_t>(seedValue) * static_cast<uint32_t>(n);
    return static_cast<int32_t>(product >> 32);
}

}  // namespace veltany
