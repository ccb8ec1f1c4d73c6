#pragma once

#include <cmath>
#include <cstdint>

namespace veltany {

// Nearest whole number, halves to the even neighbour (the default rounding mode). rintl is
// nearbyintl without the saving of the floating-point environment, and several times faster.
inline int32_t Round(long double x) { return static_cast<int32_t>(std::rintl(x)); }

}  // namespace veltany
