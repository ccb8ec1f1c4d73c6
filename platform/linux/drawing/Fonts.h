#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/PixelBuffer.h"

struct FT_FaceRec_;

namespace veltany::platform {

// The families fontconfig is asked for: "Tahoma" for the window's own font, "sans-serif" for
// the system's dialog face.
inline constexpr const char* WindowFace = "Tahoma";
inline constexpr const char* DialogFace = "sans-serif";

// A text as FreeType renders it: how much of each pixel the glyphs cover (0..255), in a box as
// high as the font's line, the baseline at its ascent.
struct TextImage {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

// Writes the text's colour over the picture, each pixel by its coverage, from (x, y) on; only
// inside the area where one is given.
void BlendText(PixelBuffer& picture, const TextImage& text, int x, int y, uint32_t rgb);
void BlendText(PixelBuffer& picture, const TextImage& text, int x, int y, uint32_t rgb, PixelArea within);

// One font file opened at one size.
class Font {
public:
    virtual ~Font() = default;
    virtual int Height() const = 0;    // of a line of text, ascent and descent
    virtual int LineSkip() const = 0;  // from one line's top to the next's
    virtual int Width(std::string_view utf8) = 0;
    virtual TextImage Render(std::string_view utf8) = 0;
};

// Opened sizes of one family's best font file, by point size at 96 dots per inch: a size each
// of the file's one face, which every set of that file shares. The file is looked for at the
// first size asked: a picture without text never reads a font.
class FontSet {
public:
    explicit FontSet(const char* family);
    ~FontSet();

    Font* At(int points);  // null when no file can be opened

private:
    const char* family_;
    bool matched_ = false;
    std::shared_ptr<FT_FaceRec_> face_;
    std::map<int, std::unique_ptr<Font>> opened_;
};

}  // namespace veltany::platform
