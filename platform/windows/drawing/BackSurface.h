#pragma once

#include "platform/windows/os/Windows.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "animation/Surface.h"
#include "platform/shared/PixelBuffer.h"

namespace veltany::platform {

// The back surface in the desktop's 32-bit format: the pixel buffer over a DIB section's memory,
// its pixels written directly and its text through GDI, in the window's font. A fill of the colour it
// already has puts back only what was drawn since, and a text drawn again the same in the same
// place, nothing having touched it, is left as it stands: a frame moves 100 points, and the
// picture it leaves is the same as a whole fill's and whole texts'.
class BackSurface : public Surface, public Canvas {
public:
    BackSurface();
    ~BackSurface() override;
    BackSurface(const BackSurface&) = delete;
    BackSurface& operator=(const BackSurface&) = delete;

    bool CanDraw() override { return true; }
    void Fill(uint32_t deviceValue) override;
    Canvas& GetCanvas() override { return *this; }
    void ReleaseCanvas() override;
    void Flip() override {}

    // Text is only ever written without a background box.
    void SetBrushClear() override {}
    void SetFont(uint32_t rgb, int points) override;
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) override;
    void TextOut(int32_t x, int32_t y, std::string_view utf8) override;

    bool DrawsText = true;  // off, the two text lines are left out of the picture
    void Clear();           // content 0, as a freshly made surface
    HDC Dc() const { return dc_; }
    // The pixels as 0x00RRGGBB, row by row from the top, once GDI has finished with them.
    const uint32_t* Pixels() const;

private:
    struct Area {
        int x, y, w, h;
    };
    struct Dot {
        int x, y;
        uint32_t rgb;
    };
    // A text on the surface, kept from frame to frame while it is drawn the same in the same place.
    struct ShownText {
        std::wstring text;
        int points;
        uint32_t rgb;
        int x, y;
        Area box;
        bool again;  // drawn again since the last fill
    };
    HFONT FontOf(int points);
    void FinishText();
    void WholeFill(uint32_t deviceValue);
    bool Touched(const Area& box) const;
    void Erase(const Area& box);
    void Unkeep();
    void Select(int points);  // the font of that size, given to GDI where it is not already
    void Draw(const std::wstring& text, int points, uint32_t rgb, int x, int y);

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    PixelBuffer pixels_;  // over the DIB section's memory
    std::map<int, HFONT> fonts_;  // by point size: the title's 12 and the status line's 8
    bool textPending_ = false;    // GDI may still be writing into the bits
    uint32_t fontRgb_ = 0;
    int fontPoints_ = 8;
    HFONT selected_ = nullptr;
    bool filled_ = false;  // the surface is a fill of fillValue_ and what was drawn since
    uint32_t fillValue_ = 0;
    std::vector<Area> drawn_;     // points drawn over the fill since it was made
    std::vector<Area> restored_;  // what the last fill put back
    std::vector<Dot> dots_;       // the points drawn since the last fill, in order
    std::vector<ShownText> shown_;
    std::size_t nextText_ = 0;
};

}  // namespace veltany::platform
