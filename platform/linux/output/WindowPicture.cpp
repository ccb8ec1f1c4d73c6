#include "platform/linux/output/WindowPicture.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/PictureFit.h"
#include "platform/linux/drawing/BackSurface.h"
#include "components/HoverHint.h"
#include "platform/linux/output/WindowOutput.h"
#include "platform/linux/window/NativeWindow.h"

namespace veltany::platform {

namespace {

constexpr SDL_Color ButtonFace{0xF0, 0xF0, 0xF0, 0xFF};
constexpr SDL_Color Black{0x00, 0x00, 0x00, 0xFF};
constexpr SDL_Color Highlight{0x00, 0x78, 0xD7, 0xFF};
constexpr SDL_Color HintBack{0xFF, 0xFF, 0xE1, 0xFF};
constexpr SDL_Color HintBorder{0x76, 0x76, 0x76, 0xFF};
constexpr int HintBelowPointer = components::HoverHint::BelowPointer;
constexpr int HintPadding = components::HoverHint::Padding;
constexpr SDL_Rect SurfaceArea{0, 0, SurfaceWidth, SurfaceHeight};

// Everything around the picture's area: above, below, left and right of it.
std::array<SDL_Rect, 4> Around(const SDL_Rect& a, int outW, int outH) {
    return {SDL_Rect{0, 0, outW, a.y}, SDL_Rect{0, a.y + a.h, outW, outH - a.y - a.h},
            SDL_Rect{0, a.y, a.x, a.h}, SDL_Rect{a.x + a.w, a.y, outW - a.x - a.w, a.h}};
}

void PaintAround(WindowOutput& out, const SDL_Rect& area, int w, int h, SDL_Color colour) {
    for (const SDL_Rect& m : Around(area, w, h)) {
        if (m.w > 0 && m.h > 0) out.Fill(m, colour);
    }
}

}  // namespace

HintPicture PlaceHint(const components::HoverHint& hint, SDL_Surface* text, int outputWidth, int outputHeight) {
    HintPicture p;
    p.text = text;
    p.w = text->w + 2 * HintPadding;
    p.h = text->h + 2 * HintPadding;
    p.x = std::max(0, std::min(hint.X(), outputWidth - p.w));
    p.y = hint.Y() + HintBelowPointer;
    if (p.y + p.h > outputHeight) p.y = std::max(0, hint.Y() - p.h - 2);
    return p;
}

void PaintWindow(WindowOutput& out, SDL_Surface* back, const std::vector<PixelArea>* changed,
                 const HintPicture* hint, bool whole, const std::function<PictureFit(int, int)>& fit,
                 std::vector<SDL_Rect>& shown) {
    int w = 0, h = 0;
    bool fresh = false;
    if (!out.Begin(w, h, fresh)) return;
    whole = whole || fresh;
    const PictureFit f = fit(w, h);
    const Placement centred = CentredFit(w, h);  // the rule every platform fits the picture by
    const SDL_Rect area = f.centred ? SDL_Rect{centred.x, centred.y, centred.width, centred.height}
                                    : SDL_Rect{0, 0, SurfaceWidth * f.scale, SurfaceHeight * f.scale};
    if (whole) PaintAround(out, area, w, h, f.centred ? Black : ButtonFace);
    shown.clear();
    out.ShowPicture(back, area, whole, changed, shown);
    if (hint) {
        const SDL_Rect box{hint->x, hint->y, hint->w, hint->h};
        out.Fill(box, HintBorder);
        out.Fill(SDL_Rect{box.x + 1, box.y + 1, box.w - 2, box.h - 2}, HintBack);
        out.ShowText(hint->text, SDL_Rect{box.x + HintPadding, box.y + HintPadding, hint->text->w, hint->text->h});
        shown.push_back(box);
    }
    out.Present(shown, whole);
}

void PaintControlColour(WindowOutput& out) {
    int w = 0, h = 0;
    bool fresh = false;
    if (!out.Begin(w, h, fresh)) return;
    PaintAround(out, SurfaceArea, w, h, ButtonFace);
    out.Fill(SurfaceArea, Highlight);
    out.Present({}, true);
}

}  // namespace veltany::platform
