#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltany::settings {

// One line of a profile file, as the reader and the writer both see it.
struct IniLine {
    std::string_view text;  // without its line break (LF or CR LF), cut at LineSplitter::MaxLineKept
    std::size_t begin = 0;  // where it begins in the text; a UTF-8 BOM at the start is no line's
    std::size_t end = 0;    // where the whole of it ends, before the break
    std::size_t next = 0;   // where the next line begins
};

// Cuts text into lines a piece at a time, holding at most one line's start, so that a file of
// any size can be read; the same lines for reading a file and for editing it.
class LineSplitter {
public:
    // Of a longer line only this much is kept: enough for any name and any value handed over.
    static constexpr std::size_t MaxLineKept = 64 * 1024;

    explicit LineSplitter(std::function<void(const IniLine&)> sink) : sink_(std::move(sink)) {}
    void Feed(std::string_view piece);
    void Finish();  // the end of the text: a last line without a break is a line too

private:
    void Emit(std::size_t next);

    std::function<void(const IniLine&)> sink_;
    std::string line_;        // the line's start, up to MaxLineKept bytes
    std::size_t begin_ = 0;   // where the line began
    std::size_t offset_ = 0;  // the text's bytes so far
    char last_ = 0;           // the line's last byte so far, whether or not it was kept
    bool first_ = true;
};

// The sections of a file line by line: the one that counts is the first of that name.
class SectionScan {
public:
    enum class Seen { Outside, Header, Inside, Ended };
    explicit SectionScan(std::string_view section) : section_(section) {}
    Seen Line(std::string_view text);  // Header: the line opens the section; Inside: a line in it

private:
    std::string_view section_;
    bool inSection_ = false, ended_ = false;
};

// A key line: "name = value", the name trimmed; comments are no key lines.
struct KeyLine {
    std::string_view name;
    std::size_t valueAt = 0;  // where the value's text begins in the line
};
std::optional<KeyLine> ParseKeyLine(std::string_view text);

// Keeps the first value of each key asked for in the section that counts.
class KeyScanner {
public:
    KeyScanner(std::string_view section, std::vector<std::string_view> keys);
    void Line(std::string_view text);
    bool Done() const { return done_; }  // the section has ended: nothing later can count
    const std::optional<std::string>& Value(std::size_t k) const { return values_[k]; }

private:
    SectionScan scan_;
    std::vector<std::string_view> keys_;
    std::vector<std::optional<std::string>> values_;
    bool done_ = false;
};

// The value text of a key, trimmed and unquoted, from a whole file's text.
std::optional<std::string> FindValue(std::string_view file, std::string_view section, std::string_view key);

// The file's text with the key set to value, every other byte kept; lines added end as the
// file's first line does, or with newFileLineEnd where it has no line end yet.
std::string WithValue(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value, std::string_view newFileLineEnd = "\n");

}  // namespace veltany::settings
