#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct _TTF_Font;

namespace veltany::platform {

// SDL's handles, freed by their owner's destructor rather than by hand. No SDL header here, so
// that what includes the platform's headers cannot reach SDL.
struct SdlDeleter {
    void operator()(SDL_Renderer* p) const;
    void operator()(SDL_Texture* p) const;
    void operator()(SDL_Surface* p) const;
    void operator()(_TTF_Font* p) const;
};

using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TtfFont = std::unique_ptr<_TTF_Font, SdlDeleter>;

}  // namespace veltany::platform
