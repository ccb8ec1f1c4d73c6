#pragma once

#include <cmath>
#include <cstdint>

namespace veltany {

// Nearest whole number, halves to the even neighbour (the default rounding mode).
inline int32_t Round(long double x) { return static_cast<int32_t>(std::nearbyintl(x)); }

}  // namespace veltany
