#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/Surface.h"
#include "platform/linux/drawing/Fonts.h"
#include "platform/shared/PixelBuffer.h"

namespace veltany::platform {

// The 401 × 411 back surface in the desktop's 32-bit format, drawn in memory.
class BackSurface : public Surface, public Canvas {
public:
    explicit BackSurface(FontSet& fonts);

    bool CanDraw() override { return true; }
    void Fill(uint32_t deviceValue) override;
    Canvas& GetCanvas() override { return *this; }
    void ReleaseCanvas() override {}
    void Flip() override;

    // Text is only ever written without a background box.
    void SetBrushClear() override {}
    void SetFont(uint32_t rgb, int points) override;
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) override;
    void TextOut(int32_t x, int32_t y, std::string_view utf8) override;

    const PixelBuffer& Pixels() const { return pixels_; }
    bool DrawsText = true;  // off, the two text lines are left out of the picture
    void Clear();  // content 0, as a freshly made surface

    // Where the picture may differ from when it was last taken: a list of areas, or everything.
    struct Changes {
        bool everything = true;
        const std::vector<PixelArea>* areas = nullptr;
    };
    // What changed since the last call; the list is valid until the next drawing.
    Changes TakeChanges();

private:
    struct RenderedText {
        std::string text;
        int points;
        uint32_t rgb;
        std::unique_ptr<TextImage> image;  // stays where it is while the cache changes
    };
    // A text on the surface, kept from frame to frame while it is drawn the same in the same place.
    struct ShownText {
        std::string text;
        int points = 0;
        uint32_t rgb = 0;
        PixelArea box;
        int x = 0, y = 0;    // where it was drawn from (the box is clipped to the surface)
        bool again = false;  // drawn again since the last fill
    };
    struct Dot {
        int x, y;
        uint32_t rgb;
    };
    const TextImage* Render(std::string_view utf8, int points, uint32_t rgb);

    void Mark(int x, int y, int w, int h);
    void Changed(const PixelArea& a);
    bool TouchedSinceTheFill(int row, const PixelArea& box) const;
    void Uncover(int row, const PixelArea& box);
    void Erase(const PixelArea& box);
    void Unkeep();
    void ForgetWhatWasDrawn();
    void DropStillPoints();

    FontSet& fonts_;
    PixelBuffer pixels_;
    // A fill of the colour the surface already has restores only what was drawn on it since:
    // a frame moves 100 points, and the picture it leaves is the same as a whole fill's.
    bool filled_ = false;
    uint32_t fillValue_ = 0;
    std::vector<PixelArea> drawn_;    // drawn over the fill since it was made
    std::vector<PixelArea> changed_;  // changed since the changes were last taken
    std::vector<PixelArea> taken_;
    bool changedEverything_ = true;
    uint32_t fontRgb_ = 0;
    int fontPoints_ = 8;
    std::vector<RenderedText> texts_;  // the title stays; status texts come and go
    // A text that stays is drawn again only on its rows that a point crossed: those are put back
    // to the fill and the points, and the text's rows blitted over them, so every pixel is what
    // a whole fill and a whole blit would give.
    std::vector<ShownText> shown_;
    std::size_t nextText_ = 0;
    bool keepsTexts_ = true;
    std::vector<Dot> dots_;            // the points drawn since the fill, in order
    std::vector<PixelArea> restored_;  // what the fill put back
    std::array<bool, SurfaceHeight> rowTouched_{};  // rows the fill put back or a point was drawn on
    std::vector<Dot> lastDots_;        // the points of the frame before
    std::size_t frameStart_ = 0;       // where this frame's changes begin in the list
    std::vector<std::pair<uint64_t, uint32_t>> lastAt_;  // DropStillPoints' last points: (place, order), colour
    std::vector<uint32_t> still_;                        // and the places where a point stood still
};

}  // namespace veltany::platform
