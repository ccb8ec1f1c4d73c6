#include "settings/IniText.h"

#include <cstddef>

namespace veltany::settings {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

struct Line {
    std::size_t begin;    // first byte of the line
    std::size_t end;      // end of its text, before any CR LF
    std::size_t next;     // first byte of the next line
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Walks the file line by line; a BOM at the very start belongs to no line's text.
class Lines {
public:
    explicit Lines(std::string_view file) : file_(file) {
        if (file_.substr(0, Utf8Bom.size()) == Utf8Bom) pos_ = Utf8Bom.size();
    }
    bool Next(Line& line) {
        if (pos_ >= file_.size()) return false;
        const std::size_t nl = file_.find('\n', pos_);
        line.begin = pos_;
        line.next = nl == std::string_view::npos ? file_.size() : nl + 1;
        line.end = nl == std::string_view::npos ? file_.size() : nl;
        if (line.end > line.begin && file_[line.end - 1] == '\r') --line.end;
        pos_ = line.next;
        return true;
    }

private:
    std::string_view file_;
    std::size_t pos_ = 0;
};

// "[name]" gives name; anything else is not a section header.
std::optional<std::string_view> SectionName(std::string_view text) {
    text = Trim(text);
    if (text.size() < 2 || text.front() != '[') return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(text.substr(1, close - 1));
}

bool IsComment(std::string_view text) {
    text = Trim(text);
    return !text.empty() && text.front() == ';';
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// Where a section's lines are, and the key line in it if there is one.
struct Place {
    bool sectionFound = false;
    std::size_t sectionContentEnd = 0;  // just after the last non-blank line of the section
    bool keyFound = false;
    std::size_t valueBegin = 0, valueEnd = 0;  // the value's bytes on the key line
};

Place Locate(std::string_view file, std::string_view section, std::string_view key) {
    Place place;
    Lines lines(file);
    Line line{};
    bool inSection = false;
    while (lines.Next(line)) {
        const std::string_view text = file.substr(line.begin, line.end - line.begin);
        if (auto name = SectionName(text)) {
            if (inSection) break;  // the first matching section is the one that counts
            inSection = SameName(*name, section);
            if (inSection) {
                place.sectionFound = true;
                place.sectionContentEnd = line.next;
            }
            continue;
        }
        if (!inSection) continue;
        if (!Trim(text).empty()) place.sectionContentEnd = line.next;
        if (IsComment(text)) continue;
        const std::size_t eq = text.find('=');
        if (eq == std::string_view::npos || place.keyFound) continue;
        if (SameName(Trim(text.substr(0, eq)), key)) {
            place.keyFound = true;
            place.valueBegin = line.begin + eq + 1;
            place.valueEnd = line.end;
        }
    }
    return place;
}

// What ends the file's last line before anything is added after it: nothing when it is ended,
// only the LF when it stops on a CR (which already reads as the line's end), else a whole eol.
std::string_view LineBreakBeforeAddition(std::string_view file, std::string_view eol) {
    const std::size_t start = file.substr(0, Utf8Bom.size()) == Utf8Bom ? Utf8Bom.size() : 0;
    if (file.size() <= start || file.back() == '\n') return "";
    return file.back() == '\r' ? "\n" : eol;
}

std::string_view LineEnding(std::string_view file) {
    const std::size_t nl = file.find('\n');
    return nl != std::string_view::npos && nl > 0 && file[nl - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

KeyScanner::KeyScanner(std::string_view section, std::vector<std::string_view> keys)
    : section_(section), keys_(std::move(keys)), values_(keys_.size()) {}

void KeyScanner::Line(std::string_view text) {
    if (done_) return;
    if (auto name = SectionName(text)) {
        if (inSection_) done_ = true;  // the first matching section is the one that counts
        inSection_ = SameName(*name, section_);
        return;
    }
    if (!inSection_ || IsComment(text)) return;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view name = Trim(text.substr(0, eq));
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        if (!values_[k] && SameName(name, keys_[k])) {
            values_[k] = std::string(Unquote(Trim(text.substr(eq + 1))));
            return;
        }
    }
}

std::optional<std::string> FindValue(std::string_view file, std::string_view section, std::string_view key) {
    KeyScanner scanner(section, {key});
    Lines lines(file);
    Line line{};
    while (!scanner.Done() && lines.Next(line)) scanner.Line(file.substr(line.begin, line.end - line.begin));
    return scanner.Value(0);
}

std::string WithValue(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value) {
    const Place place = Locate(file, section, key);
    const std::string_view eol = LineEnding(file);
    std::string out;
    out.reserve(file.size() + key.size() + value.size() + section.size() + 8);
    if (place.keyFound) {
        out.append(file.substr(0, place.valueBegin)).append(value).append(file.substr(place.valueEnd));
        return out;
    }
    std::string keyLine = std::string(key) + "=" + std::string(value) + std::string(eol);
    if (place.sectionFound) {
        std::size_t at = place.sectionContentEnd;
        out.append(file.substr(0, at));
        if (at == file.size()) out.append(LineBreakBeforeAddition(file, eol));
        out.append(keyLine).append(file.substr(at));
        return out;
    }
    out.append(file);
    out.append(LineBreakBeforeAddition(file, eol));
    out.append("[").append(section).append("]").append(eol).append(keyLine);
    return out;
}

}  // namespace veltany::settings
