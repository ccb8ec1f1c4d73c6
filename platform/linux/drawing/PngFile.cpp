/*
 * Packs a picture's 0x00RRGGBB pixels into plain RGB bytes and lets libpng encode them into a
 * string in memory.
 */
#include "platform/linux/drawing/PngFile.h"

#include <png.h>

#include <algorithm>
#include <vector>

namespace veltany::platform {

std::string EncodePng(const PixelBuffer& picture) {
    const int w = picture.Width(), h = picture.Height();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    unsigned char* to = rgb.data();
    for (int y = 0; y < h; ++y) {
        // The top byte of a pixel is dropped and rows follow each other without padding, which is
        // why both calls below give a stride of w * 3.
        for (const uint32_t* p = picture.Row(y); p != picture.Row(y) + w; ++p) {
            *to++ = static_cast<unsigned char>(*p >> 16);
            *to++ = static_cast<unsigned char>(*p >> 8);
            *to++ = static_cast<unsigned char>(*p);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;  // asked first, then written into a buffer of that size
    std::string bytes;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), w * 3, nullptr)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), w * 3, nullptr)) bytes.clear();
        // The second call may report fewer bytes than were asked for, so the string is cut to
        // them; after a failure it is empty, and the minimum keeps it so.
        bytes.resize(std::min<std::size_t>(bytes.size(), size));
    }
    png_image_free(&image);
    return bytes;
}

}  // namespace veltany::platform
