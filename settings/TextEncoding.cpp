/*
 * Recognises UTF-16 files by their byte-order mark and converts their text to UTF-8 and back.
 * Utf16Decoder takes the bytes in pieces of any length, carrying an odd byte and a pending high
 * surrogate from one Feed to the next, so Finish must follow the last piece. The byte Finish
 * returns goes to EncodeUtf16, which puts it back at the end. The mark itself is not stripped: it
 * passes through as U+FEFF.
 */
#include "settings/TextEncoding.h"

namespace veltany::settings {

namespace {

// Surrogates are not refused: 0xD800 becomes ED A0 80, which EncodeUtf16 reads back as the same
// unit.
void PutUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void PutUnit(uint32_t u, bool bigEndian, std::string& out) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

}  // namespace

Encoding DetectEncoding(std::string_view b) {
    if (b.substr(0, Utf16LEBom.size()) == Utf16LEBom) return Encoding::Utf16LE;
    if (b.substr(0, Utf16BEBom.size()) == Utf16BEBom) return Encoding::Utf16BE;
    return Encoding::Bytes;
}

void Utf16Decoder::Unit(uint32_t u, std::string& out) {
    if (high_ != 0) {
        if (u >= 0xDC00 && u <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            PutUtf8(0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00), out);
            high_ = 0;
            return;
        }
        // No low half followed, so the waiting unit goes out alone; u is then judged afresh, as it
        // may be a high surrogate too.
        PutUtf8(high_, out);
        high_ = 0;
    }
    if (u >= 0xD800 && u <= 0xDBFF) high_ = u;
    else PutUtf8(u, out);
}

void Utf16Decoder::Feed(std::string_view bytes, std::string& out) {
    std::size_t i = 0;
    // Without joining the leftover byte to this piece's first, every later pair would be off by
    // one byte.
    if (!odd_.empty() && !bytes.empty()) {
        odd_ += bytes[0];
        i = 1;
        const auto a = static_cast<unsigned char>(odd_[0]), b = static_cast<unsigned char>(odd_[1]);
        Unit(bigEndian_ ? (a << 8 | b) : (b << 8 | a), out);
        odd_.clear();
    }
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        Unit(bigEndian_ ? (a << 8 | b) : (b << 8 | a), out);
    }
    if (i < bytes.size()) odd_ = bytes.substr(i);
}

std::string Utf16Decoder::Finish(std::string& out) {
    if (high_ != 0) PutUtf8(high_, out);
    high_ = 0;
    return std::move(odd_);
}

std::string EncodeUtf16(std::string_view text, Encoding e, std::string_view oddByte) {
    const bool bigEndian = e == Encoding::Utf16BE;
    std::string out;
    out.reserve(text.size() * 2 + oddByte.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // The bound on i + k keeps a sequence cut short by the end of the text from reading past
        // it.
        for (int k = 1; k < n && i + k < text.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<std::size_t>(n);
        if (cp >= 0x10000) {
            // For 0x1F600 this leaves 0xF600, whose top ten bits give D83D and low ten DE00.
            cp -= 0x10000;
            PutUnit(0xD800 + (cp >> 10), bigEndian, out);
            PutUnit(0xDC00 + (cp & 0x3FF), bigEndian, out);
        } else {
            PutUnit(cp, bigEndian, out);
        }
    }
    out += oddByte;
    return out;
}

}  // namespace veltany::settings
