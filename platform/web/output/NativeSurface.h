#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shared/NativeParts.h"
#include "platform/shared/PixelBuffer.h"

namespace veltany::platform {

// The drawing surface on the page: the back surface in memory in the canvas's own byte order
// (red, green, blue, opaque), put on the canvas whole each frame with the frame's two text lines
// in it, as the canvas draws them in the window's font.
class NativeSurface : public NativeSurfacePart, public Canvas {
public:
    NativeSurface(DrawingSurface& self, NativeWindow& owner, ErrorReports& reports);
    ~NativeSurface() override;

    // The page's frames come with the display's refresh (requestAnimationFrame): no pacing of ours.
    uint64_t RefreshPeriod() const { return 0; }
    void DrawText(bool on) { drawText_ = on; }

    bool CanDraw() const { return initialized_; }
    void Fill(uint32_t deviceValue);
    Canvas& GetCanvas() { return *this; }
    void Flip();

    void SetBrushClear() override {}
    void SetFont(uint32_t rgb, int points) override;
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) override;
    void TextOut(int32_t x, int32_t y, std::string_view utf8) override;

private:
    // Made as the window is shown; a failure is reported in an error box, and the surface stays
    // unable to draw until the next retry.
    bool Initialize();
    void Finalize();
    struct Line {
        int x = 0, y = 0, pixels = 0;
        uint32_t rgb = 0;
        std::string text;
    };
    void Present();

    PixelBuffer pixels_;  // in the canvas's byte order
    std::vector<Line> lines_;  // this frame's texts (the first lineCount_), drawn over the picture
    std::size_t lineCount_ = 0;
    std::size_t namedCount_ = 0;  // the lines the page was last told
    bool linesChanged_ = true;
    // The pixels set since the last fill, and that fill's colour: what the next fill must cover.
    static constexpr std::size_t MaxSetSince = 4096;
    std::vector<uint32_t> setSince_;
    uint32_t fillValue_ = 0;
    bool filled_ = false;
    PixelBuffer shrunk_;            // the picture shrunk to the canvas, where it is smaller
    std::string status_, said_;     // the status line drawn last, and the one the page last said
    uint32_t fontRgb_ = 0;
    int fontPixels_ = 11;
    bool initialized_ = false;
};

}  // namespace veltany::platform
