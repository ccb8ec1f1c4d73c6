#pragma once

#include <map>
#include <string>

#include "platform/linux/drawing/Sdl.h"

namespace veltany::platform {

// Fontconfig's best match for the family that can show the program's texts (its Cyrillic and
// arrows): "Tahoma" for the window's own font, "sans-serif" for the system's dialog face.
std::string MatchFontFile(const char* family);
inline constexpr const char* WindowFace = "Tahoma";
inline constexpr const char* DialogFace = "sans-serif";

// Opened sizes of one font file, by point size at 96 dots per inch.
class FontSet {
public:
    explicit FontSet(std::string file);

    _TTF_Font* At(int points);  // null when the file cannot be opened

private:
    std::string file_;
    std::map<int, TtfFont> opened_;
};

}  // namespace veltany::platform
