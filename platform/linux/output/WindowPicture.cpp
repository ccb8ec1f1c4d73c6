/*
 * Paints the window in layers onto a PictureOutput: the margins first, then the back surface, then
 * the hint, all between Begin and Present. MakeHint renders the hint into its own pixel buffer
 * beforehand, so PaintWindow only has to copy it into place. PaintControlColour is the simpler
 * path, which needs neither a back surface nor a fit.
 */
#include "platform/linux/output/WindowPicture.h"

#include <algorithm>
#include <array>

#include "animation/Surface.h"
#include "components/HoverHint.h"
#include "platform/shared/PictureFit.h"
#include "platform/linux/output/PictureOutput.h"
#include "platform/linux/window/NativeWindow.h"
#include "platform/shared/WindowRules.h"

namespace veltany::platform {

namespace {

constexpr uint32_t ButtonFace = 0xF0F0F0, Black = 0x000000, Highlight = 0x0078D7, HintBack = 0xFFFFE1,
                   HintBorder = 0x767676, HintInk = 0x000000;
constexpr PixelArea SurfaceArea{0, 0, SurfaceWidth, SurfaceHeight};

// Everything around the picture's area: above, below, left and right of it.
std::array<PixelArea, 4> Around(const PixelArea& a, int outW, int outH) {
    // Above and below take the full width and the sides only the area's own rows, so no pixel is
    // filled twice. An area {10, 20, 100, 50} in a 120 × 90 output gives {0, 0, 120, 20}, {0, 70,
    // 120, 20}, {0, 20, 10, 50} and {110, 20, 10, 50}.
    return {PixelArea{0, 0, outW, a.y}, PixelArea{0, a.y + a.h, outW, outH - a.y - a.h}, PixelArea{0, a.y, a.x, a.h},
            PixelArea{a.x + a.w, a.y, outW - a.x - a.w, a.h}};
}

void PaintAround(PictureOutput& out, const PixelArea& area, int w, int h, uint32_t colour) {
    for (const PixelArea& m : Around(area, w, h)) out.Fill(m, colour);
}

}  // namespace

HintPicture MakeHint(const components::HoverHint& hint, const TextImage& text, int outputWidth, int outputHeight) {
    constexpr int Padding = components::HoverHint::Padding;
    HintPicture p;
    const int w = text.width + 2 * Padding, h = text.height + 2 * Padding;
    // The whole box starts in the border's colour and the face is filled one pixel inside it,
    // which leaves a border one pixel wide.
    p.box.Resize(w, h, HintBorder);
    p.box.FillArea({1, 1, w - 2, h - 2}, HintBack);
    BlendText(p.box, text, Padding, Padding, HintInk);
    // The window's own picture is the area it stays in.
    const Area at = HintBox(hint.X(), hint.Y(), w, h, {0, 0, outputWidth, outputHeight});
    p.x = at.x;
    p.y = at.y;
    return p;
}

void PaintWindow(PictureOutput& out, int w, int h, const PixelBuffer& back, const std::vector<PixelArea>* changed,
                 const HintPicture* hint, bool whole, const std::function<PictureFit(int, int)>& fit) {
    bool fresh = false;
    out.Begin(w, h, fresh);
    // An output that kept nothing has lost its margins too, so fresh must count as whole for both
    // the margins and the picture.
    whole = whole || fresh;
    const PictureFit f = fit(w, h);
    const Placement centred = CentredFit(w, h);  // the rule every platform fits the picture by
    // A centred picture takes its place and size from CentredFit; f.scale sizes only the one at
    // the top left.
    const PixelArea area = f.centred ? PixelArea{centred.x, centred.y, centred.width, centred.height}
                                     : PixelArea{0, 0, SurfaceWidth * f.scale, SurfaceHeight * f.scale};
    if (whole) PaintAround(out, area, w, h, f.centred ? Black : ButtonFace);
    out.ShowPicture(back, area, whole, changed);
    if (hint) out.ShowPixels(hint->box, hint->x, hint->y);
    out.Present();
}

void PaintControlColour(PictureOutput& out, int w, int h) {
    bool fresh = false;
    out.Begin(w, h, fresh);
    PaintAround(out, SurfaceArea, w, h, ButtonFace);
    out.Fill(SurfaceArea, Highlight);
    out.Present();
}

}  // namespace veltany::platform
