/*
 * Finds, adds and removes one entry in the text of an X resource file, without touching the disk:
 * text goes in, and a report or a new text comes out. Lines cuts the text into offsets,
 * LastResource picks the run of lines that holds the list, and the three functions that deal with
 * Veltany's entry work on that run. Looking up joins the run into one value before splitting it
 * into entries, while adding and removing edit whole lines so that the rest is copied through.
 * RunsVeltany decides in both looking up and removing what counts as Veltany's entry.
 */
#include "tools/xscreensaver/XScreenSaverList.h"

#include <vector>

namespace veltany::xscreensaver {

namespace {

// The line ends in a backslash and the letter n, the list's separator, not in a newline. It has no
// continuation after that, so the resource ends here.
constexpr std::string_view Entry = "  \"Veltany\"  veltany --root  \\n";

// A line of the text: where its content ends and where the next line starts.
struct Line {
    // Offsets, not views, so they must be computed again once the text has grown.
    std::size_t start, end, next;
    std::string_view eol;  // "\n", "\r\n", or "" for a last line without one
};

// "a\r\nb" gives {0, 1, 3, CRLF} and {3, 4, 4, none}. An empty text has no lines, and a final
// newline starts no further one.
std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) {
            lines.push_back({at, text.size(), text.size(), ""});
            break;
        }
        // The test nl > at keeps an empty first line from reading before the text.
        const bool crlf = nl > at && text[nl - 1] == '\r';
        lines.push_back({at, crlf ? nl - 1 : nl, nl + 1, crlf ? "\r\n" : "\n"});
        at = nl + 1;
    }
    return lines;
}

// Expects content without its line end; a carriage return left on it would hide the backslash.
bool Continued(std::string_view content) { return !content.empty() && content.back() == '\\'; }

// The lines of the last resource that starts with the name ("programs:"), first and last.
struct Resource {
    bool found = false;
    std::size_t first = 0, last = 0;
};

Resource LastResource(std::string_view text, const std::vector<Line>& lines, std::string_view name) {
    Resource r;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = text.substr(lines[i].start, lines[i].end - lines[i].start);
        if (content.substr(0, name.size()) != name) continue;
        // The run stops at the last line of the text even if that one ends in a backslash.
        std::size_t j = i;
        while (j + 1 < lines.size() && Continued(text.substr(lines[j].start, lines[j].end - lines[j].start))) ++j;
        r = {true, i, j};
        // Skips the continuation lines, so one that happens to start with the name is not taken
        // for a new resource.
        i = j;
    }
    return r;
}

std::vector<std::string> Entries(std::string_view text, const std::vector<Line>& lines, const Resource& r,
                                 std::string_view name) {
    std::string value;
    for (std::size_t i = r.first; i <= r.last; ++i) {
        std::string_view content = text.substr(lines[i].start, lines[i].end - lines[i].start);
        if (i == r.first) content.remove_prefix(name.size());
        // A backslash left in would join the next line's first character, and before an n it would
        // read as a separator.
        if (Continued(content)) content.remove_suffix(1);
        value += content;
    }
    std::vector<std::string> entries;
    for (std::size_t at = 0;;) {
        const std::size_t sep = value.find("\\n", at);
        const std::string entry = value.substr(at, sep == std::string::npos ? std::string::npos : sep - at);
        // Blank pieces are no entries, so the separator that ends a list does not raise the count
        // or shift the numbers.
        if (entry.find_first_not_of(" \t") != std::string::npos) entries.push_back(entry);
        if (sep == std::string::npos) break;
        at = sep + 2;
    }
    return entries;
}

// The words are views into the entry, which must outlive them.
std::vector<std::string_view> Words(std::string_view entry) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < entry.size();) {
        at = entry.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        const std::size_t end = entry.find_first_of(" \t", at);
        words.push_back(entry.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return words;
}

// veltany by any path, then -root or --root among its arguments.
bool RunsVeltany(std::string_view entry) {
    // Order matters: a -root before the command does not count. In "- GL: /usr/games/veltany
    // -root" the first two words are passed over, the third sets command and the fourth gives
    // true.
    bool command = false;
    for (std::string_view word : Words(entry)) {
        const std::size_t slash = word.find_last_of('/');
        const std::string_view base = slash == std::string_view::npos ? word : word.substr(slash + 1);
        if (base == "veltany") command = true;
        else if (command && (word == "-root" || word == "--root")) return true;
    }
    return false;
}

}  // namespace

Listing FindVeltany(std::string_view text) {
    const std::vector<Line> lines = Lines(text);
    const Resource r = LastResource(text, lines, "programs:");
    Listing listing;
    if (!r.found) return listing;
    const std::vector<std::string> entries = Entries(text, lines, r, "programs:");
    listing.entries = static_cast<int>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!RunsVeltany(entries[i])) continue;
        const std::size_t first = entries[i].find_first_not_of(" \t");
        // Entries drops blank pieces, so first is a valid index here.
        listing = {true, entries[i][first] == '-', static_cast<int>(i) + 1, listing.entries};
        break;
    }
    return listing;
}

std::string DefaultList(std::string_view appDefaults) {
    const std::vector<Line> lines = Lines(appDefaults);
    const Resource r = LastResource(appDefaults, lines, "*programs:");
    if (!r.found) return "programs:\n";
    std::string list;
    for (std::size_t i = r.first; i <= r.last; ++i) {
        std::string_view content = appDefaults.substr(lines[i].start, lines[i].end - lines[i].start);
        if (i == r.first) content.remove_prefix(1);  // "*programs:" is "programs:" in a user's file
        if (i == r.last && Continued(content)) content.remove_suffix(1);  // a continuation with nothing after it
        list += content;
        list += '\n';
    }
    return list;
}

// Does not look for an entry already there; ask FindVeltany first. defaultList needs a line
// starting with "programs:", as DefaultList returns, because the second search is used unchecked.
std::string WithVeltany(std::string_view text, std::string_view defaultList) {
    std::string base(text);
    std::vector<Line> lines = Lines(base);
    Resource r = LastResource(base, lines, "programs:");
    if (!r.found) {
        // In the file's own line ends, after one its last line may lack.
        const std::string style = !lines.empty() && lines.front().eol == "\r\n" ? "\r\n" : "\n";
        if (!base.empty() && base.back() != '\n') base += style;
        for (const char c : defaultList) base += c == '\n' ? style : std::string(1, c);
        lines = Lines(base);
        r = LastResource(base, lines, "programs:");
    }
    const Line& last = lines[r.last];
    std::string content = base.substr(last.start, last.end - last.start);
    if (Continued(content)) content.pop_back();  // a continuation at the end of the file, of nothing
    while (!content.empty() && (content.back() == ' ' || content.back() == '\t')) content.pop_back();
    // A last line without an end borrows the one before it, or LF if it stands alone.
    const std::string eol = last.eol.empty() ? std::string(r.last > 0 ? lines[r.last - 1].eol : "\n") : std::string(last.eol);
    // The old last line must now separate and continue: "a \n" becomes "a \n\", a bare "programs:"
    // gets a tab and a backslash, and "a" becomes "a \n\".
    if (content.size() >= 2 && content.compare(content.size() - 2, 2, "\\n") == 0) content += "\\";
    else if (!content.empty() && content.back() == ':') content += "\t\\";
    else content += " \\n\\";
    return base.substr(0, last.start) + content + eol + std::string(Entry) + eol + base.substr(last.next);
}

Removal WithoutVeltany(std::string_view text) {
    const std::vector<Line> lines = Lines(text);
    const Resource r = LastResource(text, lines, "programs:");
    Removal out;
    out.text = std::string(text);
    if (!r.found) return out;
    constexpr std::string_view Name = "programs:";
    std::vector<std::string> kept;
    for (const Line& line : lines) kept.emplace_back(text.substr(line.start, line.end - line.start));
    // Which lines go: a line of Veltany's entries alone; on the resource's first line, its value.
    std::vector<bool> gone(lines.size(), false);
    // Each line is judged by itself, not joined as in Entries.
    for (std::size_t i = r.first; i <= r.last; ++i) {
        std::string_view value = kept[i];
        if (i == r.first) value.remove_prefix(Name.size());
        const bool continued = Continued(value);
        if (continued) value.remove_suffix(1);
        bool veltany = false, other = false;
        for (std::size_t at = 0;;) {
            const std::size_t sep = value.find("\\n", at);
            const std::string_view entry = value.substr(at, sep == std::string_view::npos ? std::string_view::npos : sep - at);
            if (entry.find_first_not_of(" \t") != std::string_view::npos) (RunsVeltany(entry) ? veltany : other) = true;
            if (sep == std::string_view::npos) break;
            at = sep + 2;
        }
        if (!veltany) continue;
        if (other) {
            out.shared = true;
            continue;
        }
        // Counts lines, not entries: two of Veltany's on one line add one.
        ++out.removed;
        if (i == r.first) kept[i] = std::string(Name) + (continued ? "\t\\" : "");
        else gone[i] = true;
    }
    if (out.removed == 0) return out;
    // The last line kept of the resource ends it: no continuation of its own into the next line.
    std::size_t end = r.last;
    while (gone[end]) --end;
    // The first line is never marked gone, so end stops there at the latest. With "a \n\" before a
    // removed last line, "a \n" remains; keeping the backslash would pull the next resource into
    // the list.
    if (end != r.last && Continued(kept[end])) {
        kept[end].pop_back();
        while (!kept[end].empty() && (kept[end].back() == ' ' || kept[end].back() == '\t')) kept[end].pop_back();
    }
    out.text.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (gone[i]) continue;
        out.text += kept[i];
        // A last line gone that had no line end leaves the text without one, as it was.
        out.text += i == end && gone.back() && lines.back().eol.empty() ? "" : std::string(lines[i].eol);
    }
    return out;
}

}  // namespace veltany::xscreensaver
