// The rules every platform shows the picture by in an area of another size: the fit, and the
// shrink that keeps every point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "animation/Surface.h"
#include "platform/shared/PictureFit.h"

using veltany::SurfaceHeight;
using veltany::SurfaceWidth;
using veltany::platform::CentredFit;
using veltany::platform::Placement;

// The expected scale is the smaller of width / 401 and height / 411, rounded down. 1280 x 1024 has
// room for 3 across but 2 down, so the picture is 802 x 822 and its margins are (1280 - 802) / 2 =
// 239 and (1024 - 822) / 2 = 101.
TEST(PictureFit, TheLargestWholeMagnificationCentredOrShrunkWithItsProportions) {
    struct Case {
        const char* what;
        int w, h;
        Placement expected;
    };
    // Scale 0 marks a shrunk picture. At 152 x 112 the width follows from the height, 112 * 401 /
    // 411 = 109, leaving (152 - 109) / 2 = 21 on the left. At one pixel the width would round down
    // to 0 but is held at 1.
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
    // White is at least the blue ground in every channel, so a block with a single white point
    // must come out white; averaging would dim it.
    std::vector<uint32_t> picture(static_cast<std::size_t>(SurfaceWidth) * SurfaceHeight, 0x0000FF);
    const int points[][2] = {{0, 0}, {400, 410}, {200, 205}, {7, 300}, {399, 1}};
    for (const auto& p : points) picture[static_cast<std::size_t>(p[1]) * SurfaceWidth + p[0]] = 0xFFFFFF;
    const Placement fit = CentredFit(152, 112);
    std::vector<uint32_t> small(static_cast<std::size_t>(fit.width) * fit.height);
    veltany::platform::ShrinkBrightest(picture.data(), SurfaceWidth, SurfaceHeight, SurfaceWidth, small.data(), fit.width,
                                       fit.height, static_cast<std::size_t>(fit.width));
    // Output pixel o covers the source's o·W/w up to (o+1)·W/w.
    auto cover = [](int source, int from, int to) {
        // Stops at the first output pixel that ends beyond the source one. From 401 to 109, source
        // column 7 passes the ends 3 and 7 and stops at 11: output column 2, covering 7 to 10.
        int o = 0;
        while ((o + 1) * from / to <= source) ++o;
        return static_cast<std::size_t>(o);
    };
    for (const auto& p : points) {
        const std::size_t x = cover(p[0], SurfaceWidth, fit.width), y = cover(p[1], SurfaceHeight, fit.height);
        EXPECT_EQ(small[y * fit.width + x], 0xFFFFFFu) << "the point at " << p[0] << "," << p[1] << " vanished";
    }
    // The count matches only because no two points share an output pixel: 400 and 399 both fall in
    // column 108, but in rows 111 and 0.
    std::size_t white = 0;
    for (uint32_t v : small) white += v == 0xFFFFFF;
    EXPECT_EQ(white, std::size(points));  // and nothing else turned white; the rest is the blue
}

TEST(PictureFit, AScaleTheScreenCannotHoldGivesWayToTheLargestItCan) {
    struct Case { int asked, w, h, given; };
    // 1024 / 411 allows 2, so 3 gives way to 2. Where not even 1 fits, as on 300 x 300, the answer
    // is still 1, and a size of 0 x 0 leaves the asked scale alone.
    const Case cases[] = {{1, 100, 100, 1}, {2, 1280, 1024, 2}, {3, 1280, 1024, 2}, {8, 1920, 1080, 2},
                          {8, 3840, 2160, 5}, {4, 300, 300, 1}, {2, 0, 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(veltany::platform::ScaleThatFits(c.asked, c.w, c.h), c.given) << c.asked << " on " << c.w << "x" << c.h;
    }
}

TEST(PictureFit, EachShrunkPixelIsTheBrightestOfThoseItCovers) {
    struct Case {
        int w, h, outW, outH;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, 1, 1, "1 x 1 stays"},
        {5, 3, 1, 1, "all into one pixel"},
        {7, 5, 3, 2, "odd sizes, uneven blocks"},
        {4, 4, 4, 2, "rows halved, columns kept"},
    };
    for (const Case& c : cases) {
        // A different value in every pixel, so that a pixel taken from the wrong place shows.
        std::vector<uint32_t> picture(static_cast<std::size_t>(c.w * c.h));
        // Red holds x and blue y + 1, so blue is never 0 and an output pixel left at its initial 0
        // fails the comparison.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) picture[static_cast<std::size_t>(y * c.w + x)] = static_cast<uint32_t>(0x010000 * x + y + 1);
        std::vector<uint32_t> small(static_cast<std::size_t>(c.outW * c.outH));
        veltany::platform::ShrinkBrightest(picture.data(), c.w, c.h, static_cast<std::size_t>(c.w), small.data(), c.outW,
                                           c.outH, static_cast<std::size_t>(c.outW));
        // Every source pixel in exactly one output pixel; the output pixel is the channel-wise maximum.
        std::vector<int> covered(picture.size(), 0);
        for (int oy = 0; oy < c.outH; ++oy) {
            for (int ox = 0; ox < c.outW; ++ox) {
                uint32_t r = 0, g = 0, b = 0;
                // Each block ends where the next begins, so there is no gap or overlap: 7 columns
                // into 3 split at 0, 2, 4 and 7, the last block 3 wide.
                for (int y = oy * c.h / c.outH; y < (oy + 1) * c.h / c.outH; ++y) {
                    for (int x = ox * c.w / c.outW; x < (ox + 1) * c.w / c.outW; ++x) {
                        const uint32_t v = picture[static_cast<std::size_t>(y * c.w + x)];
                        r = std::max(r, v >> 16 & 0xFF), g = std::max(g, v >> 8 & 0xFF), b = std::max(b, v & 0xFF);
                        ++covered[static_cast<std::size_t>(y * c.w + x)];
                    }
                }
                EXPECT_EQ(small[static_cast<std::size_t>(oy * c.outW + ox)] & 0xFFFFFF, r << 16 | g << 8 | b)
                    << c.what << " at " << ox << "," << oy;
            }
        }
        for (int n : covered) EXPECT_EQ(n, 1) << c.what;
    }
}
