// The settings' files as the page keeps them: each file's text in the page's local storage under
// its path, read and written whole. A save the browser refuses (storage full, storage switched
// off, private browsing) fails with the browser's own words.
#include "platform/SettingsFiles.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace veltany::platform {

namespace {

std::string lastFailure;

// A stored text is UTF-16 code units, any of them (U+0000 and lone surrogates too); its bytes
// here are its WTF-8 (UTF-8, a lone surrogate in the three bytes UTF-8 would give its code
// point), so that every unit comes back as it was, and the text is copied by its length.
// The text under the key, in memory of ours (to be freed), its length at *size; null where there is none.
EM_JS(char*, ReadStored, (const char* key, int* size), {
    var text = null;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    if (text === null) return 0;
    var length = 0, i, c, d;
    for (i = 0; i < text.length; ++i) {
        c = text.charCodeAt(i);
        if (c < 0x80) length += 1;
        else if (c < 0x800) length += 2;
        else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.length && (d = text.charCodeAt(i + 1)) >= 0xDC00 && d < 0xE000) {
            length += 4;
            ++i;
        } else length += 3;
    }
    var at = _malloc(Math.max(1, length));
    HEAP32[size >> 2] = -1;  // no memory for it: unread, and then not to be overwritten
    if (!at) return 0;
    var out = at;
    for (i = 0; i < text.length; ++i) {
        c = text.charCodeAt(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.length && (d = text.charCodeAt(i + 1)) >= 0xDC00 && d < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            HEAPU8[out++] = c;
        } else if (c < 0x800) {
            HEAPU8[out++] = 0xC0 | c >> 6;
            HEAPU8[out++] = 0x80 | c & 63;
        } else if (c < 0x10000) {
            HEAPU8[out++] = 0xE0 | c >> 12;
            HEAPU8[out++] = 0x80 | c >> 6 & 63;
            HEAPU8[out++] = 0x80 | c & 63;
        } else {
            HEAPU8[out++] = 0xF0 | c >> 18;
            HEAPU8[out++] = 0x80 | c >> 12 & 63;
            HEAPU8[out++] = 0x80 | c >> 6 & 63;
            HEAPU8[out++] = 0x80 | c & 63;
        }
    }
    HEAP32[size >> 2] = length;
    return at;
});

// Stores the bytes' text, read back as ReadStored made them (a byte that is none of that, one
// U+FFFD; a leading U+FEFF kept); the browser's reason, in memory of ours, where it refuses.
EM_JS(char*, Store, (const char* key, const char* bytes, int size), {
    try {
        var units = [], parts = [], i = bytes, end = bytes + size, b, c, n, need, low;
        while (i < end) {
            b = HEAPU8[i++];
            if (b < 0x80) {
                c = b;
            } else {
                need = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
                low = need === 3 ? 0x10000 : need === 2 ? 0x800 : 0x80;
                c = b & (0x3F >> need);
                for (n = 0; n < need && i + n < end && (HEAPU8[i + n] & 0xC0) === 0x80; ++n) c = c << 6 | HEAPU8[i + n] & 63;
                if (need === 0 || n < need || c < low || c > 0x10FFFF) {
                    c = 0xFFFD;  // as a decoder does: the bytes read so far make one replacement
                    i += n;
                } else {
                    i += need;
                }
            }
            if (c >= 0x10000) {
                units.push(0xD800 + (c - 0x10000 >> 10), 0xDC00 + (c & 0x3FF));
            } else {
                units.push(c);
            }
            if (units.length >= 8192) {
                parts.push(String.fromCharCode.apply(null, units));
                units = [];
            }
        }
        parts.push(String.fromCharCode.apply(null, units));
        window.localStorage.setItem(UTF8ToString(key), parts.join(""));
        return 0;
    } catch (e) {
        var why = "localStorage.setItem: " + (e && e.name ? e.name + ": " + e.message : String(e));
        var length = lengthBytesUTF8(why) + 1;
        var at = _malloc(length);
        stringToUTF8(why, at, length);
        return at;
    }
});

// The text under the key (empty where there is none); none where it could not be read.
std::optional<std::string> Stored(const std::string& key) {
    int size = 0;
    char* text = ReadStored(key.c_str(), &size);
    if (!text) return size < 0 ? std::nullopt : std::optional<std::string>(std::string());
    std::string bytes(text, static_cast<std::size_t>(size));
    std::free(text);
    return bytes;
}

}  // namespace

void ReadFileChunks(const std::string& path, std::size_t limit, const std::function<bool(std::string_view)>& more) {
    const std::string bytes = Stored(path).value_or(std::string());
    for (std::size_t at = 0; at < bytes.size() && at < limit; at += 64 * 1024) {
        if (!more(std::string_view(bytes).substr(at, std::min<std::size_t>(64 * 1024, limit - at)))) break;
    }
}

struct FileRewrite::Held {
    std::string path, bytes;
};

// The page's storage has no other savers to lock out, and a stored text is replaced whole.
FileRewrite::FileRewrite(const std::string& path, std::size_t limit) {
    std::optional<std::string> bytes = Stored(path);
    if (bytes && bytes->size() <= limit) held_ = std::make_unique<Held>(Held{path, std::move(*bytes)});
}

FileRewrite::~FileRewrite() = default;

const std::string& FileRewrite::Bytes() const { return held_->bytes; }

bool FileRewrite::Save(const std::string& bytes) { return held_ && SaveFile(held_->path, bytes); }

bool SaveFile(const std::string& path, const std::string& bytes) {
    char* why = Store(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    lastFailure = why ? why : "";
    std::free(why);
    return lastFailure.empty();
}

std::string LastSaveFailure() { return lastFailure; }

const char PathSeparator = '/';
const char* const NewFileLineEnd = "\n";

bool ProgramFolderIsTheUsers(const std::string&, const std::string&) { return true; }
std::string UserSettingsFolder() { return {}; }
void MakeFoldersFor(const std::string&) {}

}  // namespace veltany::platform
