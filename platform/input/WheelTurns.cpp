/*
 * Moves whole notches out of a running sum and keeps the remainder: 2.5 returns 2 and leaves 0.5.
 */
#include "platform/input/WheelTurns.h"

namespace veltany::platform {

int WheelTurns::Add(float notches) {
    pending_ += notches;
    int whole = 0;
    while (pending_ >= 1) {
        pending_ -= 1;
        ++whole;
    }
    while (pending_ <= -1) {
        pending_ += 1;
        --whole;
    }
    return whole;
}

}  // namespace veltany::platform
