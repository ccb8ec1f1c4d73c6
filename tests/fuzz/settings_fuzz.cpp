// Arbitrary "option.ini" contents through reading both settings and writing both back: no crash
// or hang, every byte but the two values kept, and what was written reads back as written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "settings/IntegerText.h"
#include "settings/Params.h"
#include "settings/TextEncoding.h"

namespace {

using veltany::settings::FindValue;
using veltany::settings::ParseInteger;
using veltany::settings::WithValue;

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

// The bytes that differ between before and after, as the removed and the inserted runs.
struct Change {
    std::string_view removed, inserted;
};

Change Difference(std::string_view before, std::string_view after) {
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return {before.substr(head, before.size() - head - tail), after.substr(head, after.size() - head - tail)};
}

// One key set: only its value changes when it was there, else only new lines come in.
std::string SetAndCheck(const std::string& file, const char* key, int32_t value) {
    const std::string text = std::to_string(value);
    const bool present = FindValue(file, "FORM1", key).has_value();
    std::string after = WithValue(file, "FORM1", key, text);
    const Change change = Difference(file, after);
    Require(change.removed.find('\n') == std::string_view::npos, "a write touched another line");
    if (present) {
        Require(change.inserted.find('\n') == std::string_view::npos, "a replaced value brought a new line");
    } else {
        Require(change.removed.empty(), "adding a key removed bytes");
        Require(change.inserted.find(std::string(key) + "=" + text) != std::string_view::npos,
                "the added key line is missing");
    }
    Require(FindValue(after, "FORM1", key) == text, "the written value does not read back");
    Require(WithValue(after, "FORM1", key, text) == after, "writing the same value again changed the file");
    return after;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string& FilePath() {
    // tmpfs where there is one: the save flushes to disk on every run.
    static const std::string path = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string folder = std::string(base) + "/settings-fuzz-XXXXXX";
        Require(mkdtemp(folder.data()) != nullptr, "no scratch folder");
        return folder + "/option.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The whole input is the file, so the seeds stay real files; the values to store come from its hash.
    const std::string file(reinterpret_cast<const char*>(data), size);
    uint64_t hash = 14695981039346656037u;
    for (const uint8_t byte : file) hash = (hash ^ byte) * 1099511628211u;
    const int32_t values[2] = {static_cast<int32_t>(static_cast<uint32_t>(hash)),
                               static_cast<int32_t>(static_cast<uint32_t>(hash >> 40)) - (1 << 23)};

    // A UTF-16 file is edited as text and written back in UTF-16: the same checks on its text.
    using veltany::settings::Encoding;
    const Encoding encoding = veltany::settings::DetectEncoding(file);
    std::string text = file, odd;
    if (encoding != Encoding::Bytes) {
        text.clear();
        veltany::settings::Utf16Decoder decoder(encoding);
        decoder.Feed(file, text);
        odd = decoder.Finish(text);
        Require(veltany::settings::EncodeUtf16(text, encoding, odd) == file, "UTF-16 does not survive its decoding");
    }
    for (const char* key : {"time_sec", "mode"}) {
        if (auto v = FindValue(text, "FORM1", key)) (void)ParseInteger(*v);
    }
    const std::string edited = SetAndCheck(SetAndCheck(text, "time_sec", values[0]), "mode", values[1]);
    const std::string expected =
        encoding == Encoding::Bytes ? edited : veltany::settings::EncodeUtf16(edited, encoding, odd);
    Require(ParseInteger(std::to_string(values[0])) == values[0], "a stored number does not parse back");
    Require(FindValue(edited, "FORM1", "time_sec") == std::to_string(values[0]), "setting mode spoilt time_sec");

    // The same through the file: load, save, load again.
    const std::string& path = FilePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }
    veltany::AnimationState s;
    veltany::settings::ReadParams(s, path);
    s.time = values[0];
    s.rm = values[1];
    veltany::settings::WriteParams(s, path);
    Require(Slurp(path) == expected, "the saved file differs from the expected bytes");
    veltany::AnimationState back;
    veltany::settings::ReadParams(back, path);
    Require(back.time == values[0] && back.rm == values[1], "the saved values do not load back");
    return 0;
}
