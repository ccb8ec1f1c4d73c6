#pragma once

#include <cstdint>

namespace veltany::platform {

// A run of one colour in an output's pixels.
struct Run {
    int x, y, w, h;
    uint32_t rgb;
};

// The pixels from..to of picture row py that differ from what was shown in before (all of them
// where there is no before), each run of one colour one rectangle of the output, magnified by the
// scale from the picture's place (x, y); before then holds them.
template <typename Sink>
void ChangedRuns(const uint32_t* now, uint32_t* before, int py, int from, int to, int x, int y, int scale, Sink&& sink) {
    for (int px = from; px < to;) {
        if (before && before[px] == now[px]) {
            ++px;
            continue;
        }
        int end = px + 1;
        while (end < to && now[end] == now[px] && (!before || before[end] != now[end])) ++end;
        sink(Run{x + px * scale, y + py * scale, (end - px) * scale, scale, now[px] & 0xFFFFFF});
        if (before) {
            for (int k = px; k < end; ++k) before[k] = now[k];  // mostly one pixel: no call to memmove
        }
        px = end;
    }
}

}  // namespace veltany::platform
