#pragma once

#include <cstdint>
#include <vector>

#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/drawing/Sdl.h"
#include "platform/linux/output/ShownPicture.h"

struct SDL_Rect;

namespace veltany::platform {

// Shows a 32-bit picture magnified by a whole number (1 included), each pixel a crisp square,
// and after the first time only the pixels that changed, looked for only where the drawing
// says it drew: a frame moves 100 points, so a magnified frame costs about what an
// unmagnified one does.
class Magnifier {
public:
    // Whether the output has the picture's 32-bit layout, which the fast path needs.
    static bool Fits(const SDL_Surface* output);

    // Only the areas of the picture listed can have changed since it was last shown; without
    // a list, every row is compared.
    void Show(const SDL_Surface* picture, SDL_Surface* output, int x, int y, int scale, bool whole,
              const std::vector<PixelArea>* changed, std::vector<SDL_Rect>& drawn);

private:
    void ShowChangedRuns(const SDL_Surface* picture, int py, int from, int to, SDL_Surface* output, int x, int y,
                         int scale, std::vector<SDL_Rect>& drawn);

    ShownPicture shown_;
};

}  // namespace veltany::platform
