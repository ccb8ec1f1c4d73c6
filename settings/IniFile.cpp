#include "settings/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "settings/IniText.h"
#include "settings/IntegerText.h"
#include "settings/SafeWrite.h"
#include "settings/TextEncoding.h"

namespace veltany::settings {

namespace {

// The desktop's profile functions hand over at most this many characters of a value.
constexpr std::size_t MaxValueLength = 2047;
// Streams a regular file's text to the scanner, up to the read limit; nothing for anything else
// (a FIFO must not block us).
void Scan(const std::string& path, KeyScanner& scanner) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    LineSplitter lines([&scanner](const IniLine& line) { scanner.Line(line.text); });
    std::optional<Encoding> encoding;
    std::optional<Utf16Decoder> utf16;
    std::string chunk(64 * 1024, '\0'), decoded;
    std::size_t total = 0;
    while (total < IniFile::ReadLimit && !scanner.Done()) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
        std::string_view bytes(chunk.data(), static_cast<std::size_t>(got));
        if (!encoding) {
            encoding = DetectEncoding(bytes);
            if (*encoding != Encoding::Bytes) utf16.emplace(*encoding);
        }
        if (!utf16) {
            lines.Feed(bytes);
            continue;
        }
        decoded.clear();
        utf16->Feed(bytes, decoded);
        lines.Feed(decoded);
    }
    if (utf16) {
        decoded.clear();
        utf16->Finish(decoded);
        lines.Feed(decoded);
    }
    lines.Finish();
}

// A file's bytes as text to edit, and back; UTF-16 files stay UTF-16.
struct EditableText {
    Encoding encoding = Encoding::Bytes;
    std::string text, oddByte;

    explicit EditableText(const std::string& bytes) : encoding(DetectEncoding(bytes)) {
        if (encoding == Encoding::Bytes) {
            text = bytes;
            return;
        }
        Utf16Decoder decoder(encoding);
        decoder.Feed(bytes, text);
        oddByte = decoder.Finish(text);
    }
    std::string Bytes() const { return encoding == Encoding::Bytes ? text : EncodeUtf16(text, encoding, oddByte); }
};

}  // namespace

void IniFile::ReadIntegers(std::string_view section,
                           std::initializer_list<std::pair<std::string_view, int32_t*>> keys) const {
    std::vector<std::string_view> names;
    for (const auto& [name, field] : keys) names.push_back(name);
    KeyScanner scanner(section, names);
    Scan(path_, scanner);
    std::size_t k = 0;
    for (const auto& [name, field] : keys) {
        std::string value = scanner.Value(k++).value_or("");
        if (value.size() > MaxValueLength) value.resize(MaxValueLength);
        if (const auto number = ParseInteger(value)) *field = *number;
    }
}

void IniFile::WriteIntegers(std::string_view section,
                            std::initializer_list<std::pair<std::string_view, int32_t>> values) {
    auto target = OpenForSave(path_, SaveLimit);
    if (!target) throw IniWriteError(path_);
    EditableText edit(target->bytes);
    for (const auto& [key, value] : values) edit.text = WithValue(edit.text, section, key, std::to_string(value));
    if (!Save(*target, edit.Bytes())) throw IniWriteError(path_);
}

}  // namespace veltany::settings
