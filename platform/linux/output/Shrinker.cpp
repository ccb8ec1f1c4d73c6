/*
 * Shrinks a picture into one surface that is kept and remade only when the size asked for or its
 * absence requires it.
 */
#include "platform/linux/output/Shrinker.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/PictureFit.h"

namespace veltany::platform {

SDL_Surface* Shrinker::Shrink(SDL_Surface* picture, int width, int height) {
    width = std::clamp(width, 1, picture->w);
    height = std::clamp(height, 1, picture->h);
    if (!small_ || small_->w != width || small_->h != height) {
        small_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture->format->format));
        if (!small_) return nullptr;
    }
    // SDL gives the pitch in bytes and the rows are stepped in 32-bit pixels, hence the division
    // by 4; a row may be longer than its width.
    ShrinkBrightest(static_cast<const uint32_t*>(picture->pixels), picture->w, picture->h,
                    static_cast<std::size_t>(picture->pitch) / 4, static_cast<uint32_t*>(small_->pixels), width, height,
                    static_cast<std::size_t>(small_->pitch) / 4);
    return small_.get();
}

}  // namespace veltany::platform
