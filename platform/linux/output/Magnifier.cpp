/*
 * Copies a picture into an output surface, enlarged by a whole factor, and lists the output
 * rectangles it wrote in drawn. Show picks the rows and columns to look at, ShowChangedRuns
 * narrows them to runs that differ from the copy in shown_, and MagnifyRun clips and writes each
 * run. That copy must follow every run painted, or later comparisons go wrong.
 */
#include "platform/linux/output/Magnifier.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace veltany::platform {

namespace {

// Changed pixels closer than this along a row are shown as one run.
constexpr int RunGap = 8;

const uint32_t* Row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// Pixels from..to of one picture row, each widened to scale pixels, then the row copied down.
void MagnifyRun(const SDL_Surface* picture, int py, int from, int to, SDL_Surface* out, int x, int y, int scale,
                std::vector<SDL_Rect>& drawn) {
    const SDL_Rect area{x + from * scale, y + py * scale, (to - from) * scale, scale};
    const SDL_Rect visible{0, 0, out->w, out->h};
    SDL_Rect clipped;
    // A run wholly outside the output writes nothing and adds nothing to drawn.
    if (!SDL_IntersectRect(&area, &visible, &clipped)) return;
    const uint32_t* src = Row(picture, py);
    uint32_t* first = Row(out, clipped.y) + clipped.x;
    // Working back from the output column keeps a cut-off square right: with x = -4 and scale 3,
    // output column 0 takes pixel (0 + 4) / 3 = 1.
    for (int ox = 0; ox < clipped.w; ++ox) first[ox] = src[(clipped.x + ox - x) / scale];
    for (int oy = 1; oy < clipped.h; ++oy) {
        std::memcpy(Row(out, clipped.y + oy) + clipped.x, first, static_cast<std::size_t>(clipped.w) * sizeof(uint32_t));
    }
    drawn.push_back(clipped);
}

}  // namespace

bool Magnifier::Fits(const SDL_Surface* output) {
    const SDL_PixelFormat* f = output->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
}

// shown_ knows the picture's pixels only, so after a change of x, y, scale or the output's own
// contents the caller must pass whole, or unchanged pixels are not painted again.
void Magnifier::Show(const SDL_Surface* picture, SDL_Surface* output, int x, int y, int scale, bool whole,
                     const std::vector<PixelArea>* changed, std::vector<SDL_Rect>& drawn) {
    const int w = picture->w, h = picture->h;
    if (shown_.Resize(w, h)) whole = true;
    if (whole) {
        for (int py = 0; py < h; ++py) {
            MagnifyRun(picture, py, 0, w, output, x, y, scale, drawn);
            std::memcpy(shown_.Row(py), Row(picture, py),
                        static_cast<std::size_t>(w) * sizeof(uint32_t));
        }
        return;
    }
    if (!changed) {
        for (int py = 0; py < h; ++py) ShowChangedRuns(picture, py, 0, w, output, x, y, scale, drawn);
        return;
    }
    for (const PixelArea& a : *changed) {
        for (int py = a.y; py < a.y + a.h; ++py) ShowChangedRuns(picture, py, a.x, a.x + a.w, output, x, y, scale, drawn);
    }
}

// Pixels from..to of one row that differ from what was shown, as runs of nearby changes.
void Magnifier::ShowChangedRuns(const SDL_Surface* picture, int py, int from, int to, SDL_Surface* output, int x,
                                int y, int scale, std::vector<SDL_Rect>& drawn) {
    const uint32_t* now = Row(picture, py);
    uint32_t* before = shown_.Row(py);
    for (int px = from; px < to;) {
        if (before[px] == now[px]) {
            ++px;
            continue;
        }
        // last is the latest differing pixel, end the one to test next. Differences at 10 and 18
        // make one run; at 10 and 19 the loop stops with end = 19, and they make two.
        int end = px + 1, last = px;
        while (end < to && end - last <= RunGap) {
            if (before[end] != now[end]) last = end;
            ++end;
        }
        MagnifyRun(picture, py, px, last + 1, output, x, y, scale, drawn);
        std::copy(now + px, now + last + 1, before + px);
        px = last + 1;
    }
}

}  // namespace veltany::platform
