/*
 * Converts a copy of the surface to RGB and has libpng's simplified API write it; a failed
 * conversion also returns false.
 */
#include "platform/PngFile.h"

#include <SDL.h>
#include <png.h>

#include <vector>

namespace veltany::platform {

bool WritePng(SDL_Surface* surface, const std::string& path) {
    SdlSurface rgb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0));
    if (!rgb) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb->w);
    image.height = static_cast<png_uint_32>(rgb->h);
    image.format = PNG_FORMAT_RGB;
    // The surface's own pitch is passed because its rows may be padded.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgb->pixels, rgb->pitch, nullptr) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace veltany::platform
