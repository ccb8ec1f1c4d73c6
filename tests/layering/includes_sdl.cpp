// Compiled as app/ is, against the platform layer: it must not find SDL's header.
#include <SDL.h>

#include "platform/Window.h"

int main() { return SDL_Init(0); }
