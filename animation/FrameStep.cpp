#include "animation/FrameStep.h"

#include "animation/MotionRules.h"
#include "animation/Random.h"

namespace veltany {

namespace {

void RearmPhase(double& phase) {
    if (!(phase > 0)) phase = Random(261) + 100;
}

// A point that left 0 … size on one axis is put back at a random place on that axis.
void Rescatter(int32_t& coordinate, int32_t size) {
    if (coordinate < 0) coordinate = Random(size);
    if (coordinate > size) coordinate = Random(size);
}

}  // namespace

std::string StatusText(const AnimationState& s) {
    return std::to_string(s.rm) + ' ' + std::to_string(s.time) + ' ' + std::to_string(s.timer);
}

void UpdatePoint(AnimationState& s, int i) {
    RearmPhase(s.xt1[i]);
    RearmPhase(s.yt1[i]);

    double& p = s.sharedR3;
    double& countdown = s.sharedT;
    if (!(countdown > 0)) {
        p = Random(4);
        countdown = Random(10000) + 10000;
    }

    // The x step is added before the y step draws; a mode outside 0 … 4 moves nothing.
    const PatternInUse slot{p, countdown};
    s.x1[i] += Displacement(s.rm, slot, Axis::X, s.xt1[i]);
    s.y1[i] += Displacement(s.rm, slot, Axis::Y, s.yt1[i]);

    if (s.xt1[i] > 0) s.xt1[i] -= s.r3m;
    if (s.yt1[i] > 0) s.yt1[i] -= s.r3m;
    if (countdown > 0) countdown -= 1;

    // The bounds are 401 and 409: a point may sit on them, invisible on the x side.
    Rescatter(s.x1[i], 401);
    Rescatter(s.y1[i], 409);
}

void FrameStep(AnimationState& s, Surface& surface) {
    if (!surface.CanDraw()) return;
    surface.Fill(BlueDeviceValue);
    Canvas& canvas = surface.GetCanvas();
    canvas.SetBrushClear();

    // Plot before moving: a frame shows where the previous frame left the points.
    for (int i = FirstPoint; i <= LastPoint; ++i) canvas.SetPixel(s.x1[i], s.y1[i], White);
    for (int i = FirstPoint; i <= LastPoint; ++i) UpdatePoint(s, i);

    canvas.SetFont(White, 12);
    canvas.TextOut(10, 10, TitleText);
    canvas.SetFont(White, 8);
    canvas.TextOut(10, 30, StatusText(s));

    surface.ReleaseCanvas();
    surface.Flip();
}

}  // namespace veltany
