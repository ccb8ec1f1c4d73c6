#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// A picture in memory, 0x00RRGGBB a pixel, row after row from the top.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, uint32_t fill = 0) { Resize(width, height, fill); }

    void Resize(int width, int height, uint32_t fill = 0) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
    uint32_t* Data() { return pixels_.data(); }
    const uint32_t* Data() const { return pixels_.data(); }

    void FillArea(PixelArea a, uint32_t rgb) {
        a = Clipped(a, width_, height_);
        for (int y = a.y; y < a.y + a.h; ++y) std::fill_n(Row(y) + a.x, a.w, rgb);
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace veltany::platform
