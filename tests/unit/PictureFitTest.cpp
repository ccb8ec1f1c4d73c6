// The rules every platform shows the picture by in an area of another size: the fit, and the
// shrink that keeps every point.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "animation/Surface.h"
#include "platform/PictureFit.h"

using veltany::SurfaceHeight;
using veltany::SurfaceWidth;
using veltany::platform::CentredFit;
using veltany::platform::Placement;

TEST(PictureFit, TheLargestWholeMagnificationCentredOrShrunkWithItsProportions) {
    struct Case {
        const char* what;
        int w, h;
        Placement expected;
    };
    const Case cases[] = {
        {"the surface's own size", 401, 411, {0, 0, 401, 411, 1}},
        {"1280 x 1024: twice, centred", 1280, 1024, {239, 101, 802, 822, 2}},
        {"3840 x 2160: five times", 3840, 2160, {917, 52, 2005, 2055, 5}},
        {"a little less than twice", 801, 1000, {200, 294, 401, 411, 1}},
        {"Windows' preview, 152 x 112: shrunk, the height bound", 152, 112, {21, 0, 109, 112, 0}},
        {"a tall narrow preview: the width bound", 100, 300, {0, 99, 100, 102, 0}},
        {"one pixel", 1, 1, {0, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Placement p = CentredFit(c.w, c.h);
        EXPECT_EQ((std::vector<int>{p.x, p.y, p.width, p.height, p.scale}),
                  (std::vector<int>{c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.expected.scale}))
            << c.what;
    }
}

TEST(PictureFit, AShrunkPictureKeepsEveryLonePoint) {
    std::vector<uint32_t> picture(static_cast<std::size_t>(SurfaceWidth) * SurfaceHeight, 0x0000FF);
    const int points[][2] = {{0, 0}, {400, 410}, {200, 205}, {7, 300}, {399, 1}};
    for (const auto& p : points) picture[static_cast<std::size_t>(p[1]) * SurfaceWidth + p[0]] = 0xFFFFFF;
    const Placement fit = CentredFit(152, 112);
    std::vector<uint32_t> small(static_cast<std::size_t>(fit.width) * fit.height);
    veltany::platform::ShrinkBrightest(picture.data(), SurfaceWidth, SurfaceHeight, SurfaceWidth, small.data(), fit.width,
                                       fit.height, static_cast<std::size_t>(fit.width));
    // Output pixel o covers the source's o·W/w up to (o+1)·W/w.
    auto cover = [](int source, int from, int to) {
        int o = 0;
        while ((o + 1) * from / to <= source) ++o;
        return static_cast<std::size_t>(o);
    };
    for (const auto& p : points) {
        const std::size_t x = cover(p[0], SurfaceWidth, fit.width), y = cover(p[1], SurfaceHeight, fit.height);
        EXPECT_EQ(small[y * fit.width + x], 0xFFFFFFu) << "the point at " << p[0] << "," << p[1] << " vanished";
    }
    std::size_t white = 0;
    for (uint32_t v : small) white += v == 0xFFFFFF;
    EXPECT_EQ(white, std::size(points));  // and nothing else turned white; the rest is the blue
}

TEST(PictureFit, AScaleTheScreenCannotHoldGivesWayToTheLargestItCan) {
    struct Case { int asked, w, h, given; };
    const Case cases[] = {{1, 100, 100, 1}, {2, 1280, 1024, 2}, {3, 1280, 1024, 2}, {8, 1920, 1080, 2},
                          {8, 3840, 2160, 5}, {4, 300, 300, 1}, {2, 0, 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(veltany::platform::ScaleThatFits(c.asked, c.w, c.h), c.given) << c.asked << " on " << c.w << "x" << c.h;
    }
}
