#include "platform/linux/drawing/Sdl.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace veltany::platform {

// The window's deleter lives with the window system's code (Display.cpp).

void SdlDeleter::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void SdlDeleter::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
void SdlDeleter::operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
void SdlDeleter::operator()(_TTF_Font* p) const { TTF_CloseFont(p); }

}  // namespace veltany::platform
