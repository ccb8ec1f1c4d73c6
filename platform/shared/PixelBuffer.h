#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/Surface.h"

namespace veltany::platform {

// A rectangle of a picture's pixels.
struct PixelArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The part of a rectangle inside width × height; w or h is 0 where nothing is.
inline PixelArea Clipped(PixelArea a, int width, int height) {
    const int left = std::max(a.x, 0), top = std::max(a.y, 0);
    const int right = std::min(a.x + a.w, width), bottom = std::min(a.y + a.h, height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// How a pixel's colour lies in its 32-bit word.
enum class PixelOrder {
    Xrgb,  // 0x00RRGGBB: the desktop's format (X's images, GDI's DIB sections)
    Rgba,  // the bytes red, green, blue, opaque: a page's canvas
};

// The one pixel buffer: a picture in memory, a word a pixel, row after row from the top. Made in
// an order it is of the surface's size (animation/Surface.h): the back surface of Linux and
// Windows, the page's picture and the driver's offscreen are each one, and each platform keeps
// only how it reaches its screen. Its memory is its own, or the system's (a DIB section's) for
// its life.
class PixelBuffer {
public:
    PixelBuffer() = default;  // of no pixels yet
    explicit PixelBuffer(PixelOrder order) : order_(order) { Resize(SurfaceWidth, SurfaceHeight); }
    PixelBuffer(int width, int height, uint32_t fill = 0) { Resize(width, height, fill); }
    // Over the system's memory of the surface's size.
    explicit PixelBuffer(uint32_t* memory) : width_(SurfaceWidth), height_(SurfaceHeight), data_(memory) {}
    // A copy is a picture of its own; a move takes the memory along, its own or the system's.
    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept = default;
    PixelBuffer(const PixelBuffer& other) { *this = other; }
    PixelBuffer& operator=(const PixelBuffer& other) {
        if (this == &other) return *this;
        order_ = other.order_;
        width_ = other.width_;
        height_ = other.height_;
        own_.assign(other.data_, other.data_ + other.Size());
        data_ = own_.data();
        return *this;
    }

    // Of its own memory: the old pixels go.
    void Resize(int width, int height, uint32_t fill = 0) {
        width_ = width;
        height_ = height;
        own_.assign(Size(), fill);
        data_ = own_.data();
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Row(int y) { return data_ + static_cast<std::ptrdiff_t>(y) * width_; }
    const uint32_t* Row(int y) const { return data_ + static_cast<std::ptrdiff_t>(y) * width_; }
    uint32_t* Data() { return data_; }
    const uint32_t* Data() const { return data_; }

    // A colour, 0x00RRGGBB, as this buffer's words hold it.
    uint32_t Word(uint32_t rgb) const {
        return order_ == PixelOrder::Xrgb ? rgb : 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    }
    // One pixel of a colour; nothing off the picture.
    void SetPixel(int x, int y, uint32_t rgb) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        Row(y)[x] = Word(rgb & 0xFFFFFF);
    }
    void Fill(uint32_t rgb) { std::fill_n(data_, Size(), Word(rgb)); }
    void FillArea(PixelArea a, uint32_t rgb) {
        a = Clipped(a, width_, height_);
        const uint32_t word = Word(rgb);
        for (int y = a.y; y < a.y + a.h; ++y) std::fill_n(Row(y) + a.x, a.w, word);
    }

private:
    std::size_t Size() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    PixelOrder order_ = PixelOrder::Xrgb;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> own_;
    uint32_t* data_ = nullptr;
};

}  // namespace veltany::platform
