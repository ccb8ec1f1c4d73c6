#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltany::settings {

// How a profile file's bytes carry its text: as they are (ASCII, UTF-8, any 8-bit code page),
// or UTF-16 after a byte-order mark, as the desktop's profile functions also write it.
enum class Encoding { Bytes, Utf16LE, Utf16BE };

// The byte-order marks a file may begin with: UTF-16's name its encoding; UTF-8's is text
// that belongs to no line.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view Utf16LEBom = "\xFF\xFE";
inline constexpr std::string_view Utf16BEBom = "\xFE\xFF";

Encoding DetectEncoding(std::string_view firstBytes);

// UTF-16 to UTF-8 a piece at a time. A lone surrogate is carried through as its own 3-byte
// sequence, so that encoding the text again gives back every byte.
class Utf16Decoder {
public:
    explicit Utf16Decoder(Encoding e) : bigEndian_(e == Encoding::Utf16BE) {}
    void Feed(std::string_view bytes, std::string& out);
    // The end of the input: a pending surrogate is written out; an odd last byte is returned.
    std::string Finish(std::string& out);

private:
    void Unit(uint32_t u, std::string& out);

    bool bigEndian_;
    std::string odd_;
    uint32_t high_ = 0;  // a high surrogate waiting for its low half
};

// The text back in UTF-16 of that byte order, then the odd byte the decoder set aside.
std::string EncodeUtf16(std::string_view text, Encoding e, std::string_view oddByte);

}  // namespace veltany::settings
