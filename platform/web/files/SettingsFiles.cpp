// The settings' files as the page keeps them: each file's text in the page's local storage under
// its path, read and written whole. A save the browser refuses (storage full, storage switched
// off, private browsing) fails with the browser's own words.
#include "platform/SettingsFiles.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace veltany::platform {

namespace {

std::string lastFailure;

// The text under the key, as UTF-8 bytes in memory of ours (to be freed); null where there is none.
EM_JS(char*, ReadStored, (const char* key), {
    var text = null;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
});

// Stores the bytes' text; the browser's reason, in memory of ours, where it refuses.
EM_JS(char*, Store, (const char* key, const char* bytes, int size), {
    try {
        var text = new TextDecoder("utf-8").decode(HEAPU8.subarray(bytes, bytes + size));
        window.localStorage.setItem(UTF8ToString(key), text);
        return 0;
    } catch (e) {
        var why = "localStorage.setItem: " + (e && e.name ? e.name + ": " + e.message : String(e));
        var length = lengthBytesUTF8(why) + 1;
        var at = _malloc(length);
        stringToUTF8(why, at, length);
        return at;
    }
});

std::string Stored(const std::string& key) {
    char* text = ReadStored(key.c_str());
    if (!text) return {};
    std::string bytes(text);
    std::free(text);
    return bytes;
}

}  // namespace

void ReadFileChunks(const std::string& path, std::size_t limit, const std::function<bool(std::string_view)>& more) {
    const std::string bytes = Stored(path);
    for (std::size_t at = 0; at < bytes.size() && at < limit; at += 64 * 1024) {
        if (!more(std::string_view(bytes).substr(at, std::min<std::size_t>(64 * 1024, limit - at)))) break;
    }
}

struct FileRewrite::Held {
    std::string path, bytes;
};

// The page's storage has no other savers to lock out, and a stored text is replaced whole.
FileRewrite::FileRewrite(const std::string& path, std::size_t limit) {
    std::string bytes = Stored(path);
    if (bytes.size() <= limit) held_ = std::make_unique<Held>(Held{path, std::move(bytes)});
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
