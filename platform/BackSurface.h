/*
 * Declares a drawing surface held in memory that is also its own canvas: GetCanvas returns the
 * object itself, so there is nothing to release, and Flip does nothing. The brush and font choices
 * are state of the object, kept from one call to the next.
 */
#pragma once

#include <string>
#include <vector>

#include "animation/Surface.h"

struct SDL_Surface;

namespace veltany::platform {

class FontSet;

inline constexpr int SurfaceWidth = 401;
inline constexpr int SurfaceHeight = 411;

// The 401 × 411 back surface in the desktop's 32-bit format, drawn in memory.
class BackSurface : public Surface, public Canvas {
public:
    explicit BackSurface(FontSet& fonts);
    ~BackSurface() override;
    // A copy would hold the same raw SDL pointers in pixels_ and texts_ as the first object.
    BackSurface(const BackSurface&) = delete;
    BackSurface& operator=(const BackSurface&) = delete;

    bool CanDraw() override;
    void Fill(uint32_t deviceValue) override;
    Canvas& GetCanvas() override { return *this; }
    void ReleaseCanvas() override {}
    void Flip() override {}

    void SetBrushClear() override { brushClear_ = true; }
    void SetFont(uint32_t rgb, int points) override;
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) override;
    void TextOut(int32_t x, int32_t y, std::string_view utf8) override;

    SDL_Surface* Pixels() const { return pixels_; }
    void Clear();  // content 0, as a freshly made surface

private:
    // Text, size and colour stand beside the image because a change in any of them needs different
    // pixels.
    struct RenderedText {
        std::string text;
        int points;
        uint32_t rgb;
        SDL_Surface* image;
    };
    SDL_Surface* Render(std::string_view utf8);

    // Held by reference, so the font set must outlive this surface.
    FontSet& fonts_;
    SDL_Surface* pixels_ = nullptr;
    bool brushClear_ = false;
    uint32_t fontRgb_ = 0;
    int fontPoints_ = 8;
    std::vector<RenderedText> texts_;  // the title stays; status texts come and go
};

}  // namespace veltany::platform
