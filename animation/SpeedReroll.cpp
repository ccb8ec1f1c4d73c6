#include "animation/SpeedReroll.h"

#include "animation/number/Extended.h"
#include "animation/Random.h"

namespace veltany {

void DrawSpeedLevel(AnimationState& s) { s.r1 = Random(4); }

// Formed in extended precision with the extended constant, then stored as a double: the step the
// recorded swarms (tests/golden) move by; for the levels 1 … 3 this gives the same doubles as a
// plain double product.
void SetPhaseStep(AnimationState& s) {
    constexpr Extended Step = ExtendedBits(0x3ff4, 0x83126e978d4fdf3b);  // 0.0005
    EnsureExtendedPrecision();
    s.r3m = ToDouble(Extended(s.r1) * Step);
    if (s.r3m == 0) s.r3m = 0.0001;  // level 0 must still move
}

}  // namespace veltany
