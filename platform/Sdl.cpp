/*
 * Gives each SDL and SDL_ttf handle type its matching release call, chosen by overload on the
 * pointer's type.
 */
#include "platform/Sdl.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace veltany::platform {

void SdlDeleter::operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
void SdlDeleter::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void SdlDeleter::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
void SdlDeleter::operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
// Must run before TTF_Quit.
void SdlDeleter::operator()(_TTF_Font* p) const { TTF_CloseFont(p); }

}  // namespace veltany::platform
