#pragma once

#include <cstdint>
#include <string_view>

namespace veltany {

// The drawing surface's size in pixels: the window's client area, and every picture of it.
inline constexpr int SurfaceWidth = 401;
inline constexpr int SurfaceHeight = 411;

// The drawing canvas of the back surface; colours are 24-bit RGB.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void SetBrushClear() = 0;
    virtual void SetFont(uint32_t rgb, int points) = 0;
    virtual void SetPixel(int32_t x, int32_t y, uint32_t rgb) = 0;  // off the surface: not drawn
    virtual void TextOut(int32_t x, int32_t y, std::string_view utf8) = 0;
};

// What the frame step needs of the drawing surface, used in this order.
class Surface {
public:
    virtual ~Surface() = default;
    virtual bool CanDraw() = 0;
    virtual void Fill(uint32_t deviceValue) = 0;  // a raw pixel value, not an RGB colour
    virtual Canvas& GetCanvas() = 0;
    virtual void ReleaseCanvas() = 0;
    virtual void Flip() = 0;
};

}  // namespace veltany
