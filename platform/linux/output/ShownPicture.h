#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace veltany::platform {

// The picture as an output last showed it, pixel by pixel, so that only what changed is drawn again.
class ShownPicture {
public:
    // Made anew, all 0, when the picture's size changed: true then, and all of it must be drawn.
    bool Resize(int width, int height) {
        if (width == width_ && height == height_) return false;
        pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        width_ = width;
        height_ = height;
        return true;
    }
    uint32_t* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }

private:
    std::vector<uint32_t> pixels_;
    int width_ = 0, height_ = 0;
};

}  // namespace veltany::platform
