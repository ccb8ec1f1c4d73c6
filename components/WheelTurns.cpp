#include "components/WheelTurns.h"

#include <cmath>

namespace veltany::components {

int WheelTurns::Add(float notches) {
    if (!std::isfinite(notches)) return 0;  // a broken event must not stop the wheel for good
    pending_ += std::fmax(-MostNotches, std::fmin(MostNotches, notches));
    const float whole = std::trunc(pending_);
    pending_ -= whole;
    return static_cast<int>(whole);
}

}  // namespace veltany::components
