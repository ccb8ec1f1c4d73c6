/*
 * Works out in whole numbers where and how large the surface's picture is shown, and shrinks its
 * pixels where the area is too small for it.
 */
#include "platform/shared/PictureFit.h"

#include <algorithm>
#include <cstdio>

#include "animation/Surface.h"

namespace veltany::platform {

Placement CentredFit(int areaWidth, int areaHeight) {
    Placement p;
    // Integer division drops the remainder, so an area short of one full surface on either side
    // gives 0 and takes the shrinking branch below.
    p.scale = std::max(0, std::min(areaWidth / SurfaceWidth, areaHeight / SurfaceHeight));
    p.width = SurfaceWidth * p.scale;
    p.height = SurfaceHeight * p.scale;
    if (p.scale == 0) {  // as large as fits, the surface's proportions kept
        // Compares the two proportions by cross-multiplying, which needs no fractions; 64 bits
        // keep the products from overflowing.
        const bool widthBound = int64_t{areaWidth} * SurfaceHeight <= int64_t{areaHeight} * SurfaceWidth;
        // At least 1, since the division can round a very narrow area's side down to 0.
        p.width = std::max(1, widthBound ? areaWidth : areaHeight * SurfaceWidth / SurfaceHeight);
        p.height = std::max(1, widthBound ? areaWidth * SurfaceHeight / SurfaceWidth : areaHeight);
    }
    p.x = (areaWidth - p.width) / 2;
    p.y = (areaHeight - p.height) / 2;
    return p;
}

namespace {
uint32_t Brightest(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    // Each byte is compared by itself: 0x00010000 and 0x000000FF give 0x000100FF, a colour that
    // neither pixel need have had.
    for (int shift = 0; shift < 32; shift += 8) out |= std::max((a >> shift) & 0xFFu, (b >> shift) & 0xFFu) << shift;
    return out;
}
}  // namespace

void ShrinkBrightest(const uint32_t* picture, int width, int height, std::size_t pitch, uint32_t* out, int outWidth,
                     int outHeight, std::size_t outPitch) {
    // Output pixel (ox, oy) covers source columns ox·W/w up to (ox+1)·W/w: every source pixel
    // belongs to exactly one output pixel.
    for (int oy = 0; oy < outHeight; ++oy) {
        const int y0 = oy * height / outHeight, y1 = (oy + 1) * height / outHeight;
        uint32_t* row = out + static_cast<std::size_t>(oy) * outPitch;
        for (int ox = 0; ox < outWidth; ++ox) {
            // Five columns shrunk to two split into 0-1 and 2-4; an output wider than the picture
            // would leave some spans empty, their pixels 0.
            const int x0 = ox * width / outWidth, x1 = (ox + 1) * width / outWidth;
            uint32_t v = 0;
            for (int y = y0; y < y1; ++y) {
                const uint32_t* src = picture + static_cast<std::size_t>(y) * pitch;
                for (int x = x0; x < x1; ++x) v = Brightest(v, src[x]);
            }
            row[ox] = v;
        }
    }
}

int ScaleThatFits(int asked, int screenWidth, int screenHeight) {
    // A screen size of 0 or less cannot be judged, so the scale asked for stands.
    if (asked <= 1 || screenWidth <= 0 || screenHeight <= 0) return asked;
    const int fits = std::max(1, std::min(screenWidth / SurfaceWidth, screenHeight / SurfaceHeight));
    if (fits >= asked) return asked;
    std::fprintf(stderr, "veltany: --scale %d does not fit the %d x %d screen: --scale %d instead\n", asked,
                 screenWidth, screenHeight, fits);
    return fits;
}

}  // namespace veltany::platform
