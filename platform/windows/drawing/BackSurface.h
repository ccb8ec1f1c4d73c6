#pragma once

#include "platform/windows/os/Windows.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "animation/Surface.h"
#include "platform/shared/PixelBuffer.h"

namespace veltany::platform {

// The back surface in the desktop's 32-bit format: the pixel buffer over a DIB section's memory,
// its pixels written directly and its text through GDI, in the window's font.
class BackSurface : public Surface, public Canvas {
public:
    BackSurface();
    ~BackSurface() override;
    BackSurface(const BackSurface&) = delete;
    BackSurface& operator=(const BackSurface&) = delete;

    bool CanDraw() override { return true; }
    void Fill(uint32_t deviceValue) override;
    Canvas& GetCanvas() override { return *this; }
    void ReleaseCanvas() override { GdiFlush(); }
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
    HFONT FontOf(int points);
    void FinishText();

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    PixelBuffer pixels_;
    std::map<int, HFONT> fonts_;  // by point size: the title's 12 and the status line's 8
    bool textPending_ = false;    // GDI may still be writing into the bits
};

}  // namespace veltany::platform
