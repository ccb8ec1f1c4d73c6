#pragma once

#include "platform/linux/drawing/Sdl.h"

namespace veltany::platform {

// The picture made smaller for a host's window that cannot hold it whole (a settings dialog's
// preview), by the rule every platform shrinks it by (platform/PictureFit.h), into an SDL surface.
class Shrinker {
public:
    // A picture of width × height (each at most the picture's own), valid until the next call.
    SDL_Surface* Shrink(SDL_Surface* picture, int width, int height);

private:
    SdlSurface small_;
};

}  // namespace veltany::platform
