#pragma once

#include <cstddef>
#include <cstdint>

namespace veltany::platform {

// The rules by which every platform shows the surface's picture in an area of another size.

// Where the picture goes: its place and size in the area, and the whole magnification it is
// shown at (0: shrunk, for an area smaller than the picture).
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    int scale = 1;
};

// Full screen, and another program's window: the largest whole magnification that fits, centred
// (on black); an area smaller than the picture (a settings dialog's preview) shows it shrunk as
// large as fits, its proportions kept, centred too.
Placement CentredFit(int areaWidth, int areaHeight);

// The picture made smaller (each side at most the picture's): each output pixel the brightest of
// the pixels it covers, channel by channel, so that a one-pixel point never falls between output
// pixels and vanishes. Pitches are in pixels.
void ShrinkBrightest(const uint32_t* picture, int width, int height, std::size_t pitch, uint32_t* out, int outWidth,
                     int outHeight, std::size_t outPitch);

// The ordinary window's magnification: the one asked for where the screen's usable area holds
// it, else the largest that it holds (at least 1), and then one line on standard error says so.
int ScaleThatFits(int asked, int screenWidth, int screenHeight);

}  // namespace veltany::platform
