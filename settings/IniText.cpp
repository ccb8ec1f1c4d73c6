/*
 * Finds and sets keys in profile text. LineSplitter turns pieces of text into lines with their
 * offsets, SectionScan tells which of them lie in the section that counts, and ParseKeyLine splits
 * a key line. KeyScanner puts these together for reading and Locate for editing, so both agree on
 * which line holds a key. The splitter needs its Finish call after the last Feed, or a last line
 * without a break is lost.
 */
#include "settings/IniText.h"

#include <algorithm>

#include "settings/TextEncoding.h"

namespace veltany::settings {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only A to Z are folded, whatever the locale; bytes outside ASCII must match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// "[name]" gives name; anything else is not a section header.
std::optional<std::string_view> SectionName(std::string_view text) {
    text = Trim(text);
    if (text.size() < 2 || text.front() != '[') return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // What follows the first closing bracket is ignored: "[ a ] x" gives "a".
    return Trim(text.substr(1, close - 1));
}

bool IsComment(std::string_view text) {
    text = Trim(text);
    return !text.empty() && text.front() == ';';
}

std::string_view Unquote(std::string_view v) {
    // Takes off one pair of like quotes. The size check keeps a lone quote from counting as both
    // ends; blanks inside the quotes stay.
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
    SectionScan scan(section);
    LineSplitter lines([&](const IniLine& line) {
        switch (scan.Line(line.text)) {
            case SectionScan::Seen::Header:
                place.sectionFound = true;
                place.sectionContentEnd = line.next;
                return;
            case SectionScan::Seen::Inside: break;
            default: return;
        }
        // Blank lines don't move the end, so a new key goes above the gap before the next section.
        // In "[a]\nx=1\n\n[b]\n" the end is 8, just after the x line, not 9.
        if (!Trim(line.text).empty()) place.sectionContentEnd = line.next;
        const auto k = ParseKeyLine(line.text);
        if (k && !place.keyFound && SameName(k->name, key)) {
            place.keyFound = true;
            // The range runs from just after the '=' to the line's end without its CR, so blanks
            // and quotes around the old value are replaced with it: "x = 1" set to 5 becomes "x
            // =5".
            place.valueBegin = line.begin + k->valueAt;
            place.valueEnd = line.end;
        }
    });
    lines.Feed(file);
    lines.Finish();
    return place;
}

// What ends the file's last line before anything is added after it: nothing when it is ended,
// only the LF when it stops on a CR (which already reads as the line's end), else a whole eol.
std::string_view LineBreakBeforeAddition(std::string_view file, std::string_view eol) {
    // A file that is empty or holds only a BOM has no line to end, so nothing is put before the
    // addition.
    const std::size_t start = file.substr(0, Utf8Bom.size()) == Utf8Bom ? Utf8Bom.size() : 0;
    if (file.size() <= start || file.back() == '\n') return "";
    return file.back() == '\r' ? "\n" : eol;
}

std::string_view LineEnding(std::string_view file, std::string_view otherwise) {
    const std::size_t nl = file.find('\n');
    if (nl == std::string_view::npos) return otherwise;
    return nl > 0 && file[nl - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

void LineSplitter::Feed(std::string_view piece) {
    for (std::size_t pos = 0; pos < piece.size();) {
        const std::size_t nl = piece.find('\n', pos);
        const std::size_t stop = nl == std::string_view::npos ? piece.size() : nl;
        // Noted even when the byte is past MaxLineKept, so that Emit can still tell a CR before
        // the LF. It also carries over pieces: "a=1\r" then "\n" gives one line, "a=1", with end 3
        // and next 5.
        if (stop > pos) last_ = piece[stop - 1];
        if (line_.size() < MaxLineKept) line_.append(piece.substr(pos, std::min(stop - pos, MaxLineKept - line_.size())));
        offset_ += stop - pos;
        // The line is still open: line_, begin_ and offset_ keep its start until another piece or
        // Finish ends it.
        if (nl == std::string_view::npos) return;
        Emit(offset_ + 1);
        begin_ = ++offset_;
        pos = nl + 1;
    }
}

void LineSplitter::Finish() {
    // Text that ends in LF has nothing open here and so gives no extra empty line.
    if (offset_ > begin_) Emit(offset_);
}

void LineSplitter::Emit(std::size_t next) {
    // The text is a view of line_, which is cleared after the sink returns; a sink that needs it
    // longer must copy it.
    IniLine line{line_, begin_, offset_, next};
    if (first_ && line.text.substr(0, Utf8Bom.size()) == Utf8Bom) {
        line.text.remove_prefix(Utf8Bom.size());
        line.begin += Utf8Bom.size();
    }
    if (last_ == '\r' && line.end > line.begin) {
        // Measured from begin_, not line.begin, because line_ still holds a BOM that was skipped.
        // On a line that was cut the sizes differ, and the last kept byte is not the CR.
        if (line_.size() == line.end - begin_) line.text.remove_suffix(1);  // the CR was kept: drop it
        --line.end;
    }
    sink_(line);
    line_.clear();
    last_ = 0;
    first_ = false;
}

SectionScan::Seen SectionScan::Line(std::string_view text) {
    if (ended_) return Seen::Ended;
    if (auto name = SectionName(text)) {
        // Any further header ends the section, even one of the same name, and the scan stays
        // ended: "[a]", "x=1", "[a]" give Header, Inside, Ended.
        if (inSection_) {  // the first matching section is the one that counts
            ended_ = true;
            return Seen::Ended;
        }
        inSection_ = SameName(*name, section_);
        return inSection_ ? Seen::Header : Seen::Outside;
    }
    return inSection_ ? Seen::Inside : Seen::Outside;
}

std::optional<KeyLine> ParseKeyLine(std::string_view text) {
    if (IsComment(text)) return std::nullopt;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    // The first '=' divides, so "a=b=c" has the value "b=c". The position counts from the start of
    // the untrimmed line, which lets Locate add it to line.begin.
    return KeyLine{Trim(text.substr(0, eq)), eq + 1};
}

KeyScanner::KeyScanner(std::string_view section, std::vector<std::string_view> keys)
    : scan_(section), keys_(std::move(keys)), values_(keys_.size()) {}

void KeyScanner::Line(std::string_view text) {
    if (done_) return;
    const SectionScan::Seen seen = scan_.Line(text);
    done_ = seen == SectionScan::Seen::Ended;
    if (seen != SectionScan::Seen::Inside) return;
    const auto k = ParseKeyLine(text);
    if (!k) return;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // A slot already filled is passed over, so a repeated key doesn't replace the first value.
        if (!values_[i] && SameName(k->name, keys_[i])) {
            values_[i] = std::string(Unquote(Trim(text.substr(k->valueAt))));
            return;
        }
    }
}

std::optional<std::string> FindValue(std::string_view file, std::string_view section, std::string_view key) {
    KeyScanner scanner(section, {key});
    LineSplitter lines([&](const IniLine& line) { scanner.Line(line.text); });
    lines.Feed(file);
    lines.Finish();
    return scanner.Value(0);
}

std::string WithValue(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value, std::string_view newFileLineEnd) {
    const Place place = Locate(file, section, key);
    const std::string_view eol = LineEnding(file, newFileLineEnd);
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
        // Only at the end of the file can the line before lack its break; anywhere else it was
        // ended by an LF.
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
