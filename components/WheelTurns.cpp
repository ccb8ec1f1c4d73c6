#include "components/WheelTurns.h"

#include <cmath>

namespace veltany::components {

int WheelTurns::Add(float notches) {
    if (!std::isfinite(notches)) return 0;  // a broken event must not stop the wheel for good
    pending_ += std::llround(std::fmax(-MostNotches, std::fmin(MostNotches, notches)) * Parts);
    const int64_t whole = pending_ / Parts;  // toward zero: a part-turn stays to meet the next
    pending_ -= whole * Parts;
    return static_cast<int>(whole);
}

}  // namespace veltany::components
