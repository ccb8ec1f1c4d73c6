/*
 * Composes a frame of the window through a WindowOutput: margins, back surface and hint box are
 * drawn between Begin and Present, and a failed Begin leaves the frame undrawn. PlaceHint works
 * out the hint's box, which PaintWindow then draws over the picture.
 */
#include "platform/WindowPicture.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/BackSurface.h"
#include "platform/HoverHint.h"
#include "platform/WindowOutput.h"

namespace veltany::platform {

namespace {

constexpr SDL_Color ButtonFace{0xF0, 0xF0, 0xF0, 0xFF};
constexpr SDL_Color Highlight{0x00, 0x78, 0xD7, 0xFF};
constexpr SDL_Color HintBack{0xFF, 0xFF, 0xE1, 0xFF};
constexpr SDL_Color HintBorder{0x76, 0x76, 0x76, 0xFF};
constexpr int HintBelowPointer = 20;
constexpr int HintPadding = 3;
constexpr SDL_Rect SurfaceArea{0, 0, SurfaceWidth, SurfaceHeight};

// The window's face where the 401 × 411 surface does not reach.
std::array<SDL_Rect, 2> Margins(int outW, int outH) {
    // The right strip takes the full height and the bottom one stops at the surface's width, so
    // they never overlap: 500 × 450 gives 99 × 450 and 401 × 39. Smaller windows give negative
    // sizes, which PaintMargins skips.
    return {SDL_Rect{SurfaceWidth, 0, outW - SurfaceWidth, outH},
            SDL_Rect{0, SurfaceHeight, std::min(outW, SurfaceWidth), outH - SurfaceHeight}};
}

void PaintMargins(WindowOutput& out, int w, int h) {
    for (const SDL_Rect& m : Margins(w, h)) {
        if (m.w > 0 && m.h > 0) out.Fill(m, ButtonFace);
    }
}

}  // namespace

HintPicture PlaceHint(const HoverHint& hint, SDL_Surface* text, int outputWidth, int outputHeight) {
    HintPicture p;
    p.text = text;
    p.w = text->w + 2 * HintPadding;
    p.h = text->h + 2 * HintPadding;
    p.x = std::max(0, std::min(hint.X(), outputWidth - p.w));
    p.y = hint.Y() + HintBelowPointer;
    // No room below, so the box goes above the pointer: with Y 400, height 20 and output height
    // 411, 420 + 20 is too low and y becomes 378.
    if (p.y + p.h > outputHeight) p.y = std::max(0, hint.Y() - p.h - 2);
    return p;
}

void PaintWindow(WindowOutput& out, SDL_Surface* back, const HintPicture* hint, bool whole) {
    int w = 0, h = 0;
    bool fresh = false;
    if (!out.Begin(w, h, fresh)) return;
    // A fresh output needs its margins painted too, whatever the caller asked for.
    whole = whole || fresh;
    if (whole) PaintMargins(out, w, h);
    out.ShowPicture(back, SurfaceArea);
    std::array<SDL_Rect, 2> shown{SurfaceArea};
    int count = 1;
    if (hint) {
        const SDL_Rect box{hint->x, hint->y, hint->w, hint->h};
        out.Fill(box, HintBorder);
        out.Fill(SDL_Rect{box.x + 1, box.y + 1, box.w - 2, box.h - 2}, HintBack);
        out.ShowText(hint->text, SDL_Rect{box.x + HintPadding, box.y + HintPadding, hint->text->w, hint->text->h});
        shown[count++] = box;
    }
    // A whole repaint passes a count of 0; otherwise the list names the surface and, if drawn, the
    // hint's box.
    out.Present(shown.data(), whole ? 0 : count);
}

void PaintControlColour(WindowOutput& out) {
    int w = 0, h = 0;
    bool fresh = false;
    if (!out.Begin(w, h, fresh)) return;
    PaintMargins(out, w, h);
    out.Fill(SurfaceArea, Highlight);
    out.Present(nullptr, 0);
}

}  // namespace veltany::platform
