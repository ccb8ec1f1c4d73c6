#include "platform/linux/x11/LegacyText.h"

#include <cstdint>

namespace veltany::platform {

namespace {

// Where a character goes in compound text: the left half (ASCII, or the arrows' GB2312
// pair) or the right half (Latin-1's or ISO 8859-5's), each half switched by its escape.
enum class Set { Other, Ascii, Gb2312, Latin1, Cyrillic };
struct Coded {
    Set set = Set::Other;
    int first = 0, second = -1;  // the set's byte or bytes
};

// The code points of UTF-8 text, or false where it is not well-formed.
template <typename Each>
bool ForEachCodePoint(const std::string& s, Each each) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= s.size() + (more == 0 ? 1 : 0)) return false;
        char32_t c = more == 0 ? b : b & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        if (c < Least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;  // overlong, surrogate
        if (!each(c)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// As Xlib picks: Latin-1 first, then ISO 8859-5, then GB2312 (whose arrows alone are known here).
Coded CodeOf(char32_t c) {
    if (c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E)) return {Set::Ascii, static_cast<int>(c)};
    if (c >= 0xA0 && c <= 0xFF) return {Set::Latin1, static_cast<int>(c)};
    // ISO 8859-5 is Unicode's Cyrillic block shifted, but for the three letters it has no room for.
    if (c >= 0x401 && c <= 0x45F && c != 0x40D && c != 0x450 && c != 0x45D) return {Set::Cyrillic, static_cast<int>(c - 0x360)};
    if (c == 0x2116) return {Set::Cyrillic, 0xF0};  // the numero sign
    switch (c) {
        case 0x2190: return {Set::Gb2312, 0x21, 0x7B};  // left arrow
        case 0x2191: return {Set::Gb2312, 0x21, 0x7C};  // up
        case 0x2192: return {Set::Gb2312, 0x21, 0x7A};  // right
        case 0x2193: return {Set::Gb2312, 0x21, 0x7D};  // down
        default: return {};
    }
}

}  // namespace

LegacyText LegacyTextOf(const std::string& utf8) {
    bool latin1 = true;
    const bool coded = ForEachCodePoint(utf8, [&](char32_t c) {
        const Set set = CodeOf(c).set;
        latin1 = latin1 && (set == Set::Ascii || set == Set::Latin1);
        return set != Set::Other;
    });
    if (!coded) return {};
    LegacyText text;
    if (latin1) {
        text.type = LegacyText::Type::String;
        ForEachCodePoint(utf8, [&](char32_t c) {
            text.bytes += static_cast<char>(c);
            return true;
        });
        return text;
    }
    // Compound text starts with ASCII on the left and Latin-1 on the right; each half's set is
    // named again only where it changes.
    text.type = LegacyText::Type::CompoundText;
    Set left = Set::Ascii, right = Set::Latin1;
    ForEachCodePoint(utf8, [&](char32_t c) {
        const Coded k = CodeOf(c);
        if (k.set == Set::Ascii || k.set == Set::Gb2312) {
            if (k.set != left) text.bytes += k.set == Set::Ascii ? "\x1b(B" : "\x1b$(A";
            left = k.set;
        } else {
            if (k.set != right) text.bytes += k.set == Set::Latin1 ? "\x1b-A" : "\x1b-L";
            right = k.set;
        }
        text.bytes += static_cast<char>(k.first);
        if (k.second >= 0) text.bytes += static_cast<char>(k.second);
        return true;
    });
    return text;
}

}  // namespace veltany::platform
