#pragma once

#include <cstdint>

#include "animation/Table.h"

namespace veltany {

// Everything the animation remembers; one instance lives for the whole run.
struct AnimationState {
    Table<int32_t> x1;   // pixel column of each point
    Table<int32_t> y1;   // pixel row of each point
    Table<double> xt1;   // x phase: > 0 while running
    Table<double> yt1;   // y phase: > 0 while running
    Table<double> r3;    // pattern number of each prepared slot
    Table<double> t;     // countdown of each prepared slot
    int32_t rm = 0;      // motion mode
    double r3m = 0;      // phase step, subtracted from each running phase per frame
    int32_t r1 = 0;      // speed level
    int32_t time = 0;    // automatic-change period in seconds; 0 = off
    int32_t timer = 0;   // seconds left until the next automatic change

    // The one slot the frame step consults for every point: the whole swarm shares its pattern.
    double sharedR3 = 0;
    double sharedT = 0;
};

}  // namespace veltany
