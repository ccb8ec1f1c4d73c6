#pragma once

// The bits of an extended value as the x87 stores them (sign and exponent, significand), for
// comparing the software type with the hardware's bit for bit.
#include <cstdint>
#include <cstring>

#include "animation/number/SoftExtended.h"

namespace veltany::testing {

struct Stored {
    uint16_t se;
    uint64_t m;
    bool operator==(const Stored&) const = default;
};

inline Stored Of(long double x) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &x, sizeof x);
    Stored s{};
    std::memcpy(&s.m, bytes, 8);
    std::memcpy(&s.se, bytes + 8, 2);
    return s;
}
inline Stored Of(SoftExtended x) { return {x.SignAndExponent(), x.Significand()}; }

inline long double Hard(Stored s) {
    long double x = 0;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &s.m, 8);
    std::memcpy(bytes + 8, &s.se, 2);
    std::memcpy(&x, bytes, sizeof x);
    return x;
}
inline SoftExtended Soft(Stored s) { return SoftExtended::FromBits(s.se, s.m); }

}  // namespace veltany::testing
