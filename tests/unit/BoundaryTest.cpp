// Phases on rounding boundaries: the steps that tell extended precision from double, on every
// platform alike.
#include <gtest/gtest.h>

#include "BoundaryTable.h"
#include "animation/MotionRules.h"
#include "animation/Random.h"

namespace {

TEST(MotionRules, PhasesOnRoundingBoundariesRoundAsTheExtendedValueDoes) {
    for (const BoundaryCase& c : BoundaryCases) {
        veltany::SetRandSeed(c.seed);
        const int32_t step = veltany::Displacement(c.rm, {static_cast<double>(c.p), c.T}, c.axis, c.v);
        EXPECT_EQ(step, c.step) << "mode " << c.rm << " pattern " << c.p << (c.axis == Axis::X ? " x" : " y")
                                << " T " << c.T << " seed " << c.seed << " v " << std::hexfloat << c.v;
    }
}

}  // namespace
