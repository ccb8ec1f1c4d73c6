#pragma once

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
    float pending_ = 0;
};

}  // namespace veltany::components
