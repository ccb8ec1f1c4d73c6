#include "platform/System.h"

#include <SDL.h>

namespace veltany::platform {

uint32_t StartupSeed() {
    const Uint64 counter = SDL_GetPerformanceCounter();
    if (counter != 0) return static_cast<uint32_t>(counter);
    return SDL_GetTicks();
}

}  // namespace veltany::platform
