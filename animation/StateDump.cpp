/*
 * Renders an animation state, with the random generator's current seed, as lines of text passed
 * through one bounded formatter, so equal states and seeds give equal text.
 */
#include "animation/StateDump.h"

#include <cinttypes>
#include <cstdio>

#include "animation/Random.h"

namespace veltany {

namespace {
template <typename... Args>
void Line(std::string& out, const char* format, Args... args) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length the whole text needed, so 160 or more means only 159 characters
    // were kept; a negative result appends nothing.
    if (n > 0) out.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
}
}  // namespace

std::string StateDump(const AnimationState& s) {
    std::string out;
    Line(out, "state rm=%" PRId32 " time=%" PRId32 " timer=%" PRId32 " r1=%" PRId32 " r3m=%.17g seed=%" PRIu32 "\n", s.rm,
         s.time, s.timer, s.r1, s.r3m, RandSeed());
    Line(out, "slot p=%.17g t=%.17g\n", s.sharedR3, s.sharedT);
    for (int i = FirstPoint; i <= LastPoint; ++i) {
        Line(out, "point %d %" PRId32 " %" PRId32 " %.17g %.17g\n", i, s.x1[i], s.y1[i], s.xt1[i], s.yt1[i]);
    }
    return out;
}

}  // namespace veltany
