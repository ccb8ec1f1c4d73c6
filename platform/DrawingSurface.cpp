#include "platform/DrawingSurface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace veltany::platform {

namespace {

constexpr SDL_Color ButtonFace{0xF0, 0xF0, 0xF0, 0xFF};
constexpr SDL_Color Highlight{0x00, 0x78, 0xD7, 0xFF};
constexpr SDL_Color HintBack{0xFF, 0xFF, 0xE1, 0xFF};
constexpr SDL_Color HintBorder{0x76, 0x76, 0x76, 0xFF};
constexpr SDL_Color HintInk{0x00, 0x00, 0x00, 0xFF};
constexpr int HintBelowPointer = 20;
constexpr int HintPadding = 3;

void SetColour(SDL_Renderer* r, SDL_Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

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

// A renderer only where a GPU draws it; elsewhere the window's own surface is the cheaper way.
SDL_Renderer* CreateGpuRenderer(SDL_Window* window) {
    if (!HasRenderNode()) return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && DrawsOnTheCpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return renderer;
}

Uint32 Mapped(const SDL_Surface* screen, SDL_Color c) { return SDL_MapRGB(screen->format, c.r, c.g, c.b); }

// The window's face where the 401 × 411 surface does not reach.
std::array<SDL_Rect, 2> Margins(int outW, int outH) {
    return {SDL_Rect{SurfaceWidth, 0, outW - SurfaceWidth, outH},
            SDL_Rect{0, SurfaceHeight, std::min(outW, SurfaceWidth), outH - SurfaceHeight}};
}

}  // namespace

DrawingSurface::DrawingSurface(Window& owner) : owner_(owner), back_(owner.Fonts()) { owner_.Attach(this); }

DrawingSurface::~DrawingSurface() {
    owner_.Attach(nullptr);
    Finalize();
}

bool DrawingSurface::Initialize() {
    if (initialized_) return true;
    renderer_ = CreateGpuRenderer(owner_.Handle());
    if (!renderer_) {
        // SDL's framebuffer straight to the X server, not through a software OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(owner_.Handle())) {
            failed_ = true;
            ShowError("Primary Surface cannot be made");
            PaintControlColour();
            return false;
        }
    } else {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SurfaceWidth,
                                     SurfaceHeight);
        if (!texture_) {
            Release();
            failed_ = true;
            ShowError("Surface cannot be made");
            PaintControlColour();
            return false;
        }
    }
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(owner_.Handle(), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    refreshPeriod_ = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(hz);
    failed_ = false;
    initialized_ = true;
    back_.Clear();
    if (OnInitialize) OnInitialize();
    Repaint();
    return true;
}

void DrawingSurface::Finalize() {
    if (!initialized_) return;
    Release();
    initialized_ = false;
    if (OnFinalize) OnFinalize();
}

void DrawingSurface::Release() {
    if (hint_) SDL_DestroyTexture(hint_);
    if (hintText_) SDL_FreeSurface(hintText_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    hint_ = nullptr;
    hintText_ = nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
}

void DrawingSurface::Retry() {
    if (failed_) Initialize();
}

void DrawingSurface::Restore() {
    if (!initialized_) return;
    Finalize();
    Initialize();
}

void DrawingSurface::Repaint() {
    if (!initialized_) {
        if (failed_) PaintControlColour();
        return;
    }
    Present();
}

void DrawingSurface::Flip() {
    const uint64_t start = SDL_GetPerformanceCounter();
    Present();
    WaitForBlank(start);
}

void DrawingSurface::Present() {
    if (renderer_) PresentThroughRenderer();
    else PresentOnWindowSurface();
}

// The surface, and the window's face only where the surface does not reach: clearing the whole
// window first would cost one more full fill every frame.
void DrawingSurface::PresentThroughRenderer() {
    SDL_UpdateTexture(texture_, nullptr, back_.Pixels()->pixels, back_.Pixels()->pitch);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SetColour(renderer_, ButtonFace);
    for (const SDL_Rect& m : Margins(outW, outH)) {
        if (m.w > 0 && m.h > 0) SDL_RenderFillRect(renderer_, &m);
    }
    const SDL_Rect area{0, 0, SurfaceWidth, SurfaceHeight};
    SDL_RenderCopy(renderer_, texture_, nullptr, &area);
    if (SDL_Rect box; HintBox(outW, outH, box)) {
        SetColour(renderer_, HintBack);
        SDL_RenderFillRect(renderer_, &box);
        SetColour(renderer_, HintBorder);
        SDL_RenderDrawRect(renderer_, &box);
        if (!hint_) hint_ = SDL_CreateTextureFromSurface(renderer_, hintText_);
        const SDL_Rect text{box.x + HintPadding, box.y + HintPadding, hintText_->w, hintText_->h};
        if (hint_) SDL_RenderCopy(renderer_, hint_, nullptr, &text);
    }
    SDL_RenderPresent(renderer_);
}

// One copy of the back surface into the window's shared image, which the X server then shows.
void DrawingSurface::PresentOnWindowSurface() {
    SDL_Surface* screen = SDL_GetWindowSurface(owner_.Handle());
    if (!screen) return;
    for (const SDL_Rect& m : Margins(screen->w, screen->h)) {
        if (m.w > 0 && m.h > 0) SDL_FillRect(screen, &m, Mapped(screen, ButtonFace));
    }
    SDL_Rect area{0, 0, SurfaceWidth, SurfaceHeight};
    SDL_BlitSurface(back_.Pixels(), nullptr, screen, &area);
    if (SDL_Rect box; HintBox(screen->w, screen->h, box)) {
        SDL_FillRect(screen, &box, Mapped(screen, HintBorder));
        const SDL_Rect inside{box.x + 1, box.y + 1, box.w - 2, box.h - 2};
        SDL_FillRect(screen, &inside, Mapped(screen, HintBack));
        SDL_Rect text{box.x + HintPadding, box.y + HintPadding, hintText_->w, hintText_->h};
        SDL_BlitSurface(hintText_, nullptr, screen, &text);
    }
    SDL_UpdateWindowSurface(owner_.Handle());
}

// Where the present did not wait for the vertical blank, wait for where the next one would be:
// deadlines a period apart keep the cadence, and one already passed starts a fresh time base.
void DrawingSurface::WaitForBlank(uint64_t presentStart) {
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = refreshPeriod_;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now - presentStart > period / 4) {
        nextBlank_ = 0;  // the present waited for the blank itself
        return;
    }
    nextBlank_ = nextBlank_ == 0 ? now + period : nextBlank_ + period;
    if (now >= nextBlank_) {
        nextBlank_ = now;
        return;
    }
    SDL_Delay(static_cast<uint32_t>(((nextBlank_ - now) * 1000 + frequency - 1) / frequency));
}

// Where the hint box goes in an output of that size, when the hint is up and its text renders.
bool DrawingSurface::HintBox(int outW, int outH, SDL_Rect& box) {
    if (!owner_.Hint.Visible()) return false;
    if (!hintText_) {
        TTF_Font* font = owner_.Fonts().At(8);
        if (font) hintText_ = TTF_RenderUTF8_Blended(font, owner_.Hint.Text.c_str(), HintInk);
        if (!hintText_) return false;
    }
    const int boxW = hintText_->w + 2 * HintPadding, boxH = hintText_->h + 2 * HintPadding;
    const int x = std::max(0, std::min(owner_.Hint.X(), outW - boxW));
    int y = owner_.Hint.Y() + HintBelowPointer;
    if (y + boxH > outH) y = std::max(0, owner_.Hint.Y() - boxH - 2);
    box = SDL_Rect{x, y, boxW, boxH};
    return true;
}

void DrawingSurface::PaintControlColour() {
    SDL_Surface* screen = SDL_GetWindowSurface(owner_.Handle());
    if (!screen) return;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, ButtonFace.r, ButtonFace.g, ButtonFace.b));
    const SDL_Rect area{0, 0, SurfaceWidth, SurfaceHeight};
    SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, Highlight.r, Highlight.g, Highlight.b));
    SDL_UpdateWindowSurface(owner_.Handle());
}

}  // namespace veltany::platform
