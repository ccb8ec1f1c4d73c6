// The frame step of each mode, drawing on the offscreen surface, against its floor: the same
// 400 extended-precision cosines and sines alone, by the C library and by the program's own.
#include <benchmark/benchmark.h>

#include <cmath>

#include "animation/number/ExtendedTrig.h"
#include "animation/FrameStep.h"
#include "animation/Random.h"
#include "animation/Seed.h"
#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Fonts.h"

namespace {

veltany::platform::FontSet& Fonts() {
    static veltany::platform::FontSet fonts(veltany::platform::DialogFace);
    return fonts;
}

void FrameStep(benchmark::State& st) {
    veltany::platform::BackSurface surface(Fonts());
    surface.DrawsText = st.range(1) != 0;
    veltany::AnimationState s;
    veltany::SetRandSeed(12345);
    veltany::SeedSwarm(s);
    veltany::StartCountdown(s);
    s.rm = static_cast<int32_t>(st.range(0));
    for (auto _ : st) {
        veltany::FrameStep(s, surface);
        benchmark::DoNotOptimize(s.x1[1]);
    }
}
// Each mode with its two text lines, and without them (what the text costs).
BENCHMARK(FrameStep)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})->Unit(benchmark::kMicrosecond);

void TrigFloor(benchmark::State& st) {
    long double angles[200];
    for (int i = 0; i < 200; ++i) angles[i] = 20626.48L - (100.0L + i) * 360.0L / 6.283185307179586477L;
    for (auto _ : st) {
        long double sum = 0;
        for (int i = 0; i < 200; ++i) sum += cosl(angles[i]) + sinl(angles[i]);
        benchmark::DoNotOptimize(sum);
        for (auto& a : angles) a += 0.0001L;
    }
}
BENCHMARK(TrigFloor)->Unit(benchmark::kMicrosecond);

// The same 400 by the program's own cosine and sine, which the motion rules use.
void OwnTrigFloor(benchmark::State& st) {
    long double angles[200];
    for (int i = 0; i < 200; ++i) angles[i] = 20626.48L - (100.0L + i) * 360.0L / 6.283185307179586477L;
    for (auto _ : st) {
        long double sum = 0;
        for (int i = 0; i < 200; ++i) sum += veltany::ExtendedCos(angles[i]) + veltany::ExtendedSin(angles[i]);
        benchmark::DoNotOptimize(sum);
        for (auto& a : angles) a += 0.0001L;
    }
}
BENCHMARK(OwnTrigFloor)->Unit(benchmark::kMicrosecond);

// What a whole fill costs, blue over all 401 × 411 pixels: a colour other than the surface's
// own each time, so it can never restore only what was drawn.
void FillFloor(benchmark::State& st) {
    veltany::platform::BackSurface surface(Fonts());
    uint32_t value = 255;
    for (auto _ : st) {
        surface.Fill(value ^= 1);
        benchmark::DoNotOptimize(surface.Pixels());
    }
}
BENCHMARK(FillFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
