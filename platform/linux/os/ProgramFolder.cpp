#include "platform/System.h"

#include <SDL.h>

namespace veltany::platform {

std::string ProgramDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return "./";
    std::string folder(base);
    SDL_free(base);
    const std::size_t last = folder.find_last_of('/');
    return last == std::string::npos ? folder : folder.substr(0, last + 1);
}

}  // namespace veltany::platform
