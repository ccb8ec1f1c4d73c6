/*
 * Reads and rewrites integer settings in a profile file. Reading streams the file in chunks
 * through an optional UTF-16 decoder and a line splitter into a key scanner, and the values it
 * collects are then parsed into the caller's fields. Writing holds the whole text in memory, edits
 * it key by key, and saves it once in the encoding it was found in.
 */
#include "settings/IniFile.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsFiles.h"
#include "settings/IniText.h"
#include "settings/IntegerText.h"
#include "settings/TextEncoding.h"

namespace veltany::settings {

namespace {

// The desktop's profile functions hand over at most this many characters of a value.
constexpr std::size_t MaxValueLength = 2047;
// Streams a file's text to the scanner, up to the read limit.
bool Scan(const std::string& path, KeyScanner& scanner) {
    LineSplitter lines([&scanner](const IniLine& line) { scanner.Line(line.text); });
    std::optional<Encoding> encoding;
    std::optional<Utf16Decoder> utf16;
    std::string decoded;
    bool read = false;
    platform::ReadFileChunks(path, IniFile::ReadLimit, [&](std::string_view bytes) {
        read = true;
        if (!encoding) {
            // Decided once, from the first chunk; later chunks go through the same decoder, which
            // carries its state between them.
            encoding = DetectEncoding(bytes);
            if (*encoding != Encoding::Bytes) utf16.emplace(*encoding);
        }
        if (!utf16) {
            lines.Feed(bytes);
        } else {
            decoded.clear();
            utf16->Feed(bytes, decoded);
            lines.Feed(decoded);
        }
        // False stops the reading once the section has ended, so a long file isn't read to its end
        // for an early section.
        return !scanner.Done();
    });
    // The decoder must be finished before the splitter, so that its last text still joins the last
    // line.
    if (utf16) {
        decoded.clear();
        utf16->Finish(decoded);
        lines.Feed(decoded);
    }
    lines.Finish();
    return read;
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
        // A stray last byte is kept aside so that Bytes() can put it back.
        oddByte = decoder.Finish(text);
    }
    std::string Bytes() const { return encoding == Encoding::Bytes ? text : EncodeUtf16(text, encoding, oddByte); }
};

}  // namespace

bool IniFile::ReadIntegers(std::string_view section,
                           std::initializer_list<std::pair<std::string_view, int32_t*>> keys) const {
    std::vector<std::string_view> names;
    for (const auto& [name, field] : keys) names.push_back(name);
    KeyScanner scanner(section, names);
    const bool read = Scan(path_, scanner);
    // Values are matched by position: the second key in the list is Value(1).
    std::size_t k = 0;
    for (const auto& [name, field] : keys) {
        std::string value = scanner.Value(k++).value_or("");
        // A value of 3000 bytes is parsed from its first 2047.
        if (value.size() > MaxValueLength) value.resize(MaxValueLength);
        // Text that gives no number leaves the caller's field as it was, so callers preset their
        // fallback there.
        if (const auto number = ParseInteger(value)) *field = *number;
    }
    return read;
}

void IniFile::WriteIntegers(std::string_view section,
                            std::initializer_list<std::pair<std::string_view, int32_t>> values) {
    platform::FileRewrite file(path_, SaveLimit);
    if (!file.Opened()) throw IniWriteError(path_, platform::LastSaveFailure());
    EditableText edit(file.Bytes());
    // Each pass edits the previous pass's result; the file is untouched until Save.
    for (const auto& [key, value] : values) edit.text = WithValue(edit.text, section, key, std::to_string(value), platform::NewFileLineEnd);
    if (!file.Save(edit.Bytes())) throw IniWriteError(path_, platform::LastSaveFailure());
}

}  // namespace veltany::settings
