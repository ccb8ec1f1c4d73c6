/*
 * Chooses how a window shows its frames and implements two of the ways. MakeWindowOutput tries a
 * GPU renderer, then X fills for a visual that is not plain true colour, then the window's own
 * surface. The renderer repaints everything in each frame, while the window surface keeps its
 * content and can update just the areas collected in drawn. In both, Begin comes first and tells
 * the size, the drawing calls follow, and Present makes the result visible.
 */
#include "platform/linux/output/WindowOutput.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/linux/drawing/BackSurface.h"
#include "platform/linux/output/GpuProbe.h"
#include "platform/linux/output/HostWindowOutput.h"
#include "platform/linux/output/Magnifier.h"
#include "platform/linux/output/Shrinker.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

namespace {

// The refresh period of the window's display, in microseconds.
uint64_t DisplayPeriod(SDL_Window* window) {
    SDL_DisplayMode mode{};
    // A failed query or an unknown rate, which SDL gives as 0, counts as 60 Hz: 1000000 / 60 =
    // 16666 µs. It also keeps the division below from a zero.
    const int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    return 1000000 / static_cast<uint64_t>(hz);
}

// A frame that cannot be shown is not reported in a box (the next one may be), but its reason
// goes to standard error, once for as long as it stays the same.
bool NotShown(const char* call) {
    // One memory for all outputs, holding just the latest reason: two failures that alternate are
    // printed each time. The false returned lets a caller fail and report in one expression.
    static std::string last;
    const std::string why = std::string(call) + ": " + SDL_GetError();
    if (why != last) std::fprintf(stderr, "Veltany: a frame could not be shown (%s).\n", why.c_str());
    last = why;
    return false;
}

// A renderer draws every frame whole: what a present leaves in its back buffer is undefined.
class RendererOutput : public WindowOutput {
public:
    RendererOutput(SdlRenderer renderer, SdlTexture picture)
        : renderer_(std::move(renderer)), picture_(std::move(picture)) {}

    bool Begin(int& width, int& height, bool& fresh) override {
        fresh = true;
        return SDL_GetRendererOutputSize(renderer_.get(), &width, &height) == 0 || NotShown("SDL_GetRendererOutputSize");
    }
    void Fill(const SDL_Rect& area, SDL_Color c) override {
        SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_.get(), &area);
    }
    void ShowPicture(SDL_Surface* picture, const SDL_Rect& area, bool, const std::vector<PixelArea>*,
                     std::vector<SDL_Rect>& drawn) override {
        // Shrinks before the upload, so no more than the picture's own size ever goes into the
        // texture.
        if (area.w < picture->w) picture = shrinker_.Shrink(picture, area.w, area.h);
        if (!picture) return;
        // A shrunk picture fills only the texture's top left corner, so the upload and the copy
        // must use this same rectangle; the rest still holds older pixels.
        const SDL_Rect source{0, 0, picture->w, picture->h};
        SDL_UpdateTexture(picture_.get(), &source, picture->pixels, picture->pitch);
        SDL_RenderCopy(renderer_.get(), picture_.get(), &source, &area);  // nearest-neighbour by default
        drawn.push_back(area);
    }
    void ShowText(SDL_Surface* text, const SDL_Rect& at) override {
        // Making a texture uploads the text, so it is done only when a different surface is handed
        // in.
        if (text != textSource_) {
            textTexture_.reset(SDL_CreateTextureFromSurface(renderer_.get(), text));
            textSource_ = text;
        }
        if (textTexture_) SDL_RenderCopy(renderer_.get(), textTexture_.get(), nullptr, &at);
    }
    void Present(const std::vector<SDL_Rect>&, bool) override { SDL_RenderPresent(renderer_.get()); }
    uint64_t RefreshPeriod() const override { return 0; }

private:
    // Declared before the textures so that it is destroyed after them: SDL_DestroyRenderer frees
    // its remaining textures, which must not then be destroyed a second time.
    SdlRenderer renderer_;
    SdlTexture picture_;
    Shrinker shrinker_;
    SdlTexture textTexture_;
    SDL_Surface* textSource_ = nullptr;
};

// The window's own surface keeps what was drawn, so a frame shows only what changed.
class WindowSurfaceOutput : public WindowOutput {
public:
    explicit WindowSurfaceOutput(SDL_Window* window) : window_(window), period_(DisplayPeriod(window)) {}

    bool Begin(int& width, int& height, bool& fresh) override {
        // Asked for in every frame, because SDL frees the old surface once the window's size has
        // changed. Fill, ShowPicture and ShowText draw into this pointer, so they may run only
        // after a Begin that returned true.
        screen_ = SDL_GetWindowSurface(window_);
        if (!screen_) return NotShown("SDL_GetWindowSurface");
        // SDL makes a new surface when the window's size changes; its content is gone.
        fresh = screen_ != last_ || screen_->w != width_ || screen_->h != height_;
        // Kept for the next Begin, which compares the size as well as the pointer, since a new
        // surface may be allocated at the old one's address.
        last_ = screen_;
        width = width_ = screen_->w;
        height = height_ = screen_->h;
        return true;
    }
    void Fill(const SDL_Rect& area, SDL_Color c) override {
        SDL_FillRect(screen_, &area, SDL_MapRGB(screen_->format, c.r, c.g, c.b));
    }
    void ShowPicture(SDL_Surface* picture, const SDL_Rect& area, bool whole, const std::vector<PixelArea>* changed,
                     std::vector<SDL_Rect>& drawn) override {
        const int scale = area.w / picture->w;
        // Only the magnifier makes use of whole and changed and lists its own areas in drawn; the
        // ways below redraw the full area and list it as one.
        if (scale >= 1 && magnifier_.Fits(screen_)) {
            magnifier_.Show(picture, screen_, area.x, area.y, scale, whole, changed, drawn);
            return;
        }
        if (scale == 0) {
            if (SDL_Surface* small = shrinker_.Shrink(picture, area.w, area.h)) Blit(small, area);
        } else if (scale == 1) {
            Blit(picture, area);
        } else {
            // SDL writes the clipped rectangle back into its destination argument, so it gets a
            // copy.
            SDL_Rect at = area;
            SDL_BlitScaled(picture, nullptr, screen_, &at);
        }
        drawn.push_back(area);
    }
    void ShowText(SDL_Surface* text, const SDL_Rect& at) override { Blit(text, at); }
    void Present(const std::vector<SDL_Rect>& areas, bool everything) override {
        // An empty list means that nothing changed, and SDL is not called at all.
        if (everything) SDL_UpdateWindowSurface(window_);
        else if (!areas.empty()) SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
    }
    uint64_t RefreshPeriod() const override { return period_; }

private:
    // at is taken by value because SDL_BlitSurface overwrites it with the clipped rectangle.
    void Blit(SDL_Surface* image, SDL_Rect at) { SDL_BlitSurface(image, nullptr, screen_, &at); }

    SDL_Window* window_;
    uint64_t period_;
    // Owned by SDL along with the window, so it is not freed here.
    SDL_Surface* screen_ = nullptr;
    SDL_Surface* last_ = nullptr;
    int width_ = 0, height_ = 0;
    Magnifier magnifier_;
    Shrinker shrinker_;
};

}  // namespace

// Whenever this returns null, error and cause are both filled in: error names what is missing,
// cause the call or property behind it.
std::unique_ptr<WindowOutput> MakeWindowOutput(SDL_Window* window, std::string& error, std::string& cause) {
    if (SdlRenderer renderer = CreateGpuRenderer(window)) {
        SdlTexture picture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                             SurfaceWidth, SurfaceHeight));
        // Once a renderer exists, a missing texture ends the attempt; the other outputs are not
        // tried.
        if (!picture) {
            error = "Surface cannot be made";
            cause = std::string("SDL_CreateTexture: ") + SDL_GetError();
            return nullptr;
        }
        return std::make_unique<RendererOutput>(std::move(renderer), std::move(picture));
    }
    // A visual that SDL's surface does not fit (colour cells, 30-bit colour) still takes X's fills.
    if (!OnPlainTrueColour(window)) {
        // If X's fills cannot be had either, control goes on to the window's surface. The colour
        // map is installed only once there is an output to use it.
        if (auto fills = MakeHostWindowOutput(window)) {
            InstallOwnColourMap(window);
            return fills;
        }
    }
    const SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen || screen->format->BytesPerPixel != 4) {
        error = "Primary Surface cannot be made";
        cause = screen ? "the window's surface has " + std::to_string(screen->format->BytesPerPixel) + " bytes a pixel, not 4"
                       : std::string("SDL_GetWindowSurface: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<WindowSurfaceOutput>(window);
}

// Takes a surface of any pixel size, unlike MakeWindowOutput: Fill maps its colour to the
// surface's own format.
std::unique_ptr<WindowOutput> MakePlainWindowOutput(SDL_Window* window) {
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::make_unique<WindowSurfaceOutput>(window);
}

}  // namespace veltany::platform
