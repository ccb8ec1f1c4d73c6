// The caption's WM_NAME as built without Xlib: byte for byte what Xlib's own conversion
// (Xutf8TextListToTextProperty, XStdICCTextStyle) gives for the same text, and no bytes at
// all where the text holds a character this program does not encode itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/x11/LegacyText.h"

namespace {

using veltany::platform::LegacyText;
using veltany::platform::LegacyTextOf;
using Type = LegacyText::Type;

struct Case {
    const char* utf8;
    Type type;
    std::string bytes;
};

TEST(LegacyText, IsWhatXlibMakesOfTheText) {
    const Case cases[] = {
        {"Veltany", Type::String, "Veltany"},
        {"", Type::String, ""},
        {"a\tb", Type::String, "a\tb"},
        {"±é§", Type::String, "\xb1\xe9\xa7"},
        {"Вельтаны", Type::CompoundText, "\x1b-L\xb2\xd5\xdb\xec\xe2\xd0\xdd\xeb"},
        {"Вельтаны x", Type::CompoundText, "\x1b-L\xb2\xd5\xdb\xec\xe2\xd0\xdd\xeb x"},
        {"ЁёЎў№", Type::CompoundText, "\x1b-L\xa1\xf1\xae\xfe\xf0"},
        {"↑", Type::CompoundText, "\x1b$(A!|"},
        {"a↑б", Type::CompoundText, "a\x1b$(A!|\x1b-L\xd1"},
        {"x§б", Type::CompoundText, "x\xa7\x1b-L\xd1"},
        {"Вельтаны 1.0 - сменить режим ↑↓ (мышь)±Sh,Alt", Type::CompoundText,
         "\x1b-L\xb2\xd5\xdb\xec\xe2\xd0\xdd\xeb 1.0 - \xe1\xdc\xd5\xdd\xd8\xe2\xec \xe0\xd5\xd6\xd8\xdc "
         "\x1b$(A!|!}\x1b(B (\xdc\xeb\xe8\xec)\x1b-A\xb1Sh,Alt"},
    };
    for (const Case& c : cases) {
        const LegacyText text = LegacyTextOf(c.utf8);
        EXPECT_EQ(text.type, c.type) << c.utf8;
        EXPECT_EQ(text.bytes, c.bytes) << c.utf8;
    }
}

// Left to Xlib: a character of another set (the euro sign, CJK), Cyrillic letters ISO 8859-5
// lacks, control characters, and what is not UTF-8 at all.
TEST(LegacyText, LeavesEveryOtherTextToXlib) {
    for (const char* utf8 : {"é€", "日本", "Ѝ", "ѐ", "ѝ", "a\rb", "\x7f", "\xc2\x85", "\xff", "\xd0", "\xc0\xaf",
                             "\xed\xa0\x80", "\xf4\x90\x80\x80"}) {
        const LegacyText text = LegacyTextOf(utf8);
        EXPECT_EQ(text.type, Type::LeftToXlib) << utf8;
        EXPECT_TRUE(text.bytes.empty()) << utf8;
    }
}

}  // namespace
