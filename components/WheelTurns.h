#pragma once

#include <cstdint>

namespace veltany::components {

// Adds up a wheel's movement, part-turns of fine-grained wheels and touchpads included, into
// whole notches; a part-turn back counts against one forward (+0.75, −0.25, +0.5 is one notch up).
class WheelTurns {
public:
    // One event turns at most this far; no wheel sends more, and a larger value is clamped to it.
    static constexpr float MostNotches = 100;

    // Whole notches now complete: positive up, negative down. A value that is no number counts
    // as no turn.
    int Add(float notches);

private:
    // Counted in whole parts of a notch, so that tenths add up to exactly one: 120 parts (Win32's
    // units) of 64 each (a pixel's sixty-fourth, at 120 pixels a notch).
    static constexpr int64_t Parts = 120 * 64;
    int64_t pending_ = 0;
};

}  // namespace veltany::components
