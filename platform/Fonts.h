#pragma once

#include <map>
#include <string>

#include "platform/Sdl.h"

namespace veltany::platform {

// The window's face: fontconfig's best match for Tahoma that can show the program's texts.
std::string MatchFontFile();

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
