#pragma once

#include <string>

namespace veltany::platform {

// A caption as WM_NAME carries it for the tools that predate UTF-8: STRING where it is all
// Latin-1, else COMPOUND_TEXT built here for what the program's own texts hold (Latin-1,
// Cyrillic, the arrows). Neither for any other text, which is left to Xlib's
// conversion: the locale's tables it loads cost a third of a megabyte for a line of text.
struct LegacyText {
    enum class Type { LeftToXlib, String, CompoundText };
    Type type = Type::LeftToXlib;
    std::string bytes;
};
LegacyText LegacyTextOf(const std::string& utf8);

}  // namespace veltany::platform
