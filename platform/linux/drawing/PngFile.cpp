#include "platform/linux/drawing/PngFile.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>

namespace veltany::platform {

std::string EncodePng(SDL_Surface* surface) {
    SdlSurface rgb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb->w);
    image.height = static_cast<png_uint_32>(rgb->h);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;  // asked first, then written into a buffer of that size
    std::string bytes;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb->pixels, rgb->pitch, nullptr)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb->pixels, rgb->pitch, nullptr)) bytes.clear();
        bytes.resize(std::min<std::size_t>(bytes.size(), size));
    }
    png_image_free(&image);
    return bytes;
}

}  // namespace veltany::platform
