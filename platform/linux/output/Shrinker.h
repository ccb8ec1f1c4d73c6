#pragma once

#include "platform/linux/drawing/Sdl.h"

namespace veltany::platform {

// The picture made smaller for a host's window that cannot hold it whole (a settings dialog's
// preview): each output pixel takes the brightest of the pixels it covers, channel by channel,
// so that a one-pixel point never falls between output pixels.
class Shrinker {
public:
    // A picture of width × height (each at most the picture's own), valid until the next call.
    SDL_Surface* Shrink(SDL_Surface* picture, int width, int height);

private:
    SdlSurface small_;
};

}  // namespace veltany::platform
