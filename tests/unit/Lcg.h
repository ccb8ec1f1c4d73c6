#pragma once

#include <cstdint>

// A second, independent copy of the generator's rule, to predict draws in tests.
struct Lcg {
    uint32_t seed;
    int32_t Next(int32_t n) {
        seed = seed * 134775813u + 1u;
        return static_cast<int32_t>((static_cast<uint64_t>(seed) * static_cast<uint64_t>(n)) >> 32);
    }
};

// How many draws lie between two seeds (up to a limit); -1 when none fits.
inline int DrawsBetween(uint32_t from, uint32_t to, int limit = 64) {
    Lcg g{from};
    for (int k = 0; k <= limit; ++k) {
        if (g.seed == to) return k;
        g.Next(1);
    }
    return -1;
}
