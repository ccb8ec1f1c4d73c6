#include "platform/linux/output/Shrinker.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace veltany::platform {

namespace {
uint32_t Brightest(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= std::max((a >> shift) & 0xFFu, (b >> shift) & 0xFFu) << shift;
    return out;
}
}  // namespace

SDL_Surface* Shrinker::Shrink(SDL_Surface* picture, int width, int height) {
    width = std::clamp(width, 1, picture->w);
    height = std::clamp(height, 1, picture->h);
    if (!small_ || small_->w != width || small_->h != height) {
        small_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture->format->format));
        if (!small_) return nullptr;
    }
    // Output pixel (ox, oy) covers source columns ox·W/w up to (ox+1)·W/w: every source pixel
    // belongs to exactly one output pixel.
    for (int oy = 0; oy < height; ++oy) {
        const int y0 = oy * picture->h / height, y1 = (oy + 1) * picture->h / height;
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(small_->pixels) + oy * small_->pitch);
        for (int ox = 0; ox < width; ++ox) {
            const int x0 = ox * picture->w / width, x1 = (ox + 1) * picture->w / width;
            uint32_t v = 0;
            for (int y = y0; y < y1; ++y) {
                const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
                for (int x = x0; x < x1; ++x) v = Brightest(v, src[x]);
            }
            row[ox] = v;
        }
    }
    return small_.get();
}

}  // namespace veltany::platform
