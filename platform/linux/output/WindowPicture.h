#pragma once

#include <functional>
#include <vector>

#include "platform/linux/drawing/Fonts.h"
#include "platform/shared/PixelBuffer.h"

namespace veltany::components {
class HoverHint;
}

namespace veltany::platform {

class PictureOutput;
struct PictureFit;

// The hint as drawn: its box, border and text, at its place in the window's pixels.
struct HintPicture {
    int x = 0, y = 0;
    PixelBuffer box;
};

// The hint's box with its text, placed below the pointer and inside an output of that size.
HintPicture MakeHint(const components::HoverHint& hint, const TextImage& text, int outputWidth, int outputHeight);

// The window's picture: the back surface as the fit says (at the top left, or magnified and
// centred), the window's face or black where it does not reach (only when whole, or when the
// output kept nothing), and the hint over both.
void PaintWindow(PictureOutput& out, int width, int height, const PixelBuffer& back, const std::vector<PixelArea>* changed,
                 const HintPicture* hint, bool whole, const std::function<PictureFit(int, int)>& fit);

// What the window shows while it has no surface: the control's own colour on the window's face.
void PaintControlColour(PictureOutput& out, int width, int height);

}  // namespace veltany::platform
