#pragma once

#include <functional>
#include <vector>

#include "platform/linux/drawing/BackSurface.h"

#include "platform/linux/drawing/Sdl.h"

struct SDL_Rect;

namespace veltany::components {
class HoverHint;
}

namespace veltany::platform {

class WindowOutput;
struct PictureFit;

// The hint as drawn: its box in window pixels and its rendered text.
struct HintPicture {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_Surface* text = nullptr;
};

// Where the hint's box goes in an output of that size, below the pointer and inside the window.
HintPicture PlaceHint(const components::HoverHint& hint, SDL_Surface* text, int outputWidth, int outputHeight);

// The window's picture: the back surface as the fit says (at the top left, or magnified and
// centred), the window's face or black where it does not reach (only when whole, or when the
// output kept nothing), and the hint over both. shown collects the areas drawn; the caller keeps
// it between frames, so that no frame allocates.
void PaintWindow(WindowOutput& out, SDL_Surface* back, const std::vector<PixelArea>* changed,
                 const HintPicture* hint, bool whole, const std::function<PictureFit(int, int)>& fit,
                 std::vector<SDL_Rect>& shown);

// What the window shows while it has no surface: the control's own colour on the window's face.
void PaintControlColour(WindowOutput& out);

}  // namespace veltany::platform
