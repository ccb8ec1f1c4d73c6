/*
 * Reads text as a signed 32-bit integer, decimal or hexadecimal. ParseInteger takes off leading
 * blanks and one sign, picks the base by prefix ($, x or 0x) and applies the sign to the magnitude
 * it gets back. The whole rest must be digits, so an empty text, a bare prefix or a trailing blank
 * gives no value.
 */
#include "settings/IntegerText.h"


namespace veltany::settings {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<uint32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        // Leading zeros don't count towards the eight digits that fit: "$000000001F" is 31, while
        // "$100000000" is refused.
        if (significant > 0 || d != 0) ++significant;
        if (significant > 8) return std::nullopt;
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    return value;
}

std::optional<uint32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value can't overflow however long the text is.
        if (value > limit) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<int32_t> ParseInteger(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::optional<uint32_t> magnitude;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        magnitude = ParseHex(text.substr(1));
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        magnitude = ParseHex(text.substr(2));
    } else {
        magnitude = ParseDecimal(text, negative);
    }
    if (!magnitude) return std::nullopt;
    // A hexadecimal value is a 32-bit pattern: $FFFFFFFF is −1, and the sign wraps with it.
    const uint32_t bits = negative ? 0u - *magnitude : *magnitude;
    // Unsigned subtraction covers the lowest value too: "-2147483648" has the magnitude
    // 0x80000000, which negates to itself.
    return static_cast<int32_t>(bits);
}

}  // namespace veltany::settings
