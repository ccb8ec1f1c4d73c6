#include "platform/linux/drawing/BackSurface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/linux/drawing/Fonts.h"

namespace veltany::platform {

namespace {
constexpr std::size_t TextCacheSize = 8;
}

BackSurface::BackSurface(FontSet& fonts) : fonts_(fonts) {
    pixels_.reset(SDL_CreateRGBSurfaceWithFormat(0, SurfaceWidth, SurfaceHeight, 32, SDL_PIXELFORMAT_RGB888));
    if (!pixels_) throw std::runtime_error(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
    Clear();
}

void BackSurface::Clear() {
    SDL_FillRect(pixels_.get(), nullptr, 0);
    filled_ = false;
    changedEverything_ = true;
}

BackSurface::Changes BackSurface::TakeChanges() {
    taken_.swap(changed_);
    changed_.clear();
    const bool everything = changedEverything_;
    changedEverything_ = false;
    if (everything) taken_.clear();
    return {everything, &taken_};
}

// Changes nobody takes (the headless driver's) must not pile up: past a few frames' worth they
// are simply everything.
void BackSurface::Changed(const PixelArea& a) {
    if (changedEverything_) return;
    if (changed_.size() >= 4096) {
        changed_.clear();
        changedEverything_ = true;
        return;
    }
    changed_.push_back(a);
}

void BackSurface::Mark(int x, int y, int w, int h) {
    const SDL_Rect area{x, y, w, h}, surface{0, 0, SurfaceWidth, SurfaceHeight};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&area, &surface, &clipped)) return;
    const PixelArea a{clipped.x, clipped.y, clipped.w, clipped.h};
    drawn_.push_back(a);
    Changed(a);
}

// One row by hand, the rest copied from it: the library's copy moves wide words, a plain
// loop of 32-bit stores is several times slower (and SDL's fill slower still).
void BackSurface::Fill(uint32_t deviceValue) {
    if (filled_ && fillValue_ == deviceValue) {
        for (const PixelArea& r : drawn_) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels_->pixels) + static_cast<std::ptrdiff_t>(y) * pixels_->pitch);
                std::fill_n(row + r.x, r.w, deviceValue);
            }
            Changed(r);
        }
        drawn_.clear();
        return;
    }
    filled_ = true;
    fillValue_ = deviceValue;
    drawn_.clear();
    changedEverything_ = true;
    auto* bytes = static_cast<uint8_t*>(pixels_->pixels);
    auto* first = reinterpret_cast<uint32_t*>(bytes);
    std::fill_n(first, SurfaceWidth, deviceValue);
    const std::size_t rowBytes = SurfaceWidth * sizeof(uint32_t);
    for (int y = 1; y < SurfaceHeight; ++y) {
        std::memcpy(bytes + static_cast<std::ptrdiff_t>(y) * pixels_->pitch, first, rowBytes);
    }
}

void BackSurface::SetFont(uint32_t rgb, int points) {
    fontRgb_ = rgb;
    fontPoints_ = points;
}

void BackSurface::SetPixel(int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= SurfaceWidth || y >= SurfaceHeight) return;
    auto* row = static_cast<uint8_t*>(pixels_->pixels) + static_cast<std::ptrdiff_t>(y) * pixels_->pitch;
    reinterpret_cast<uint32_t*>(row)[x] = rgb & 0xFFFFFF;
    Mark(x, y, 1, 1);
}

SDL_Surface* BackSurface::Render(std::string_view utf8) {
    for (auto& entry : texts_) {
        if (entry.points == fontPoints_ && entry.rgb == fontRgb_ && entry.text == utf8) return entry.image.get();
    }
    TTF_Font* font = fonts_.At(fontPoints_);
    if (!font) return nullptr;
    const SDL_Color colour{static_cast<Uint8>(fontRgb_ >> 16), static_cast<Uint8>(fontRgb_ >> 8),
                           static_cast<Uint8>(fontRgb_), 255};
    const std::string text(utf8);
    SdlSurface image(TTF_RenderUTF8_Blended(font, text.c_str(), colour));
    if (!image) return nullptr;
    // Keep the first entry (the title, drawn every frame); drop the oldest status text.
    if (texts_.size() >= TextCacheSize) texts_.erase(texts_.begin() + 1);
    texts_.push_back({text, fontPoints_, fontRgb_, std::move(image)});
    return texts_.back().image.get();
}

void BackSurface::TextOut(int32_t x, int32_t y, std::string_view utf8) {
    if (!DrawsText) return;
    if (utf8.empty()) return;
    SDL_Surface* image = Render(utf8);
    if (!image) return;
    SDL_Rect at{x, y, image->w, image->h};
    SDL_BlitSurface(image, nullptr, pixels_.get(), &at);
    Mark(x, y, image->w, image->h);
}

}  // namespace veltany::platform
