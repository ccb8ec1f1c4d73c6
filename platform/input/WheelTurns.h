#pragma once

namespace veltany::platform {

// Adds up a wheel's movement, part-turns of fine-grained wheels and touchpads included, into
// whole notches; a part-turn back counts against one forward (+0.75, −0.25, +0.5 is one notch up).
class WheelTurns {
public:
    // Whole notches now complete: positive up, negative down.
    int Add(float notches);

private:
    float pending_ = 0;
};

}  // namespace veltany::platform
