#include "platform/linux/output/GpuProbe.h"

#include <SDL.h>

#include <filesystem>
#include <string_view>

namespace veltany::platform {

namespace {

// OpenGL drawn by the CPU (llvmpipe and its kin) costs many times what SDL's own blitter does.
bool DrawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!glGetString) return false;
    constexpr unsigned int GlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(glGetString(GlRenderer));
    if (!name) return false;
    const std::string_view n(name);
    return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("Software Rasterizer") != n.npos;
}

// Without a GPU render node any OpenGL is drawn by the CPU; not even trying it saves the
// software GL's start-up and the tens of megabytes it maps.
bool HasRenderNode() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

}  // namespace

SdlRenderer CreateGpuRenderer(SDL_Window* window) {
    if (!HasRenderNode()) return nullptr;
    SdlRenderer renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (renderer && DrawsOnTheCpu(renderer.get())) renderer.reset();
    return renderer;
}

}  // namespace veltany::platform
