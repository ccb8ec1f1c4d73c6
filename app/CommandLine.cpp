/*
 * Turns the program's arguments, or the items of a page address, into an Options value, and prints
 * the help. One table drives all of it: a word is matched to a row by its name or an abbreviation,
 * and the row's function writes into the Options or hands back an error message. Address items are
 * first rewritten as command-line words and then go through the same parser, so both forms share
 * its rules. A failure comes back as an Options whose action is Error, not as an exception.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "components/WindowId.h"

namespace veltany {

namespace {

// One row an option: the parser's entry and its line in --help.
struct Option {
    const char* name;
    const char* value;  // nullptr for a flag
    const char* help;
    // A flag's function is called too, with an empty string it ignores. The lambdas capture
    // nothing, which is what lets them convert to this plain pointer.
    std::string (*apply)(Options&, const char* value);  // an error message, or empty
};

// The whole text must be one decimal number in range: "8x" parses as 8 but stops at the x and is
// refused. An empty text leaves end at its start and is refused too. On failure out keeps its old
// value and the caller's fixed message is returned.
std::string WholeNumber(const char* text, long low, long high, int& out, const char* what) {
    // strtol reports overflow through errno but never clears it, so an old error would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < low || n > high) return what;
    out = static_cast<int>(n);
    return {};
}

// A value that stands for this run only: set where it is given and right.
std::string Given(const char* text, long low, long high, std::optional<int>& out, const char* what) {
    // Parsed into a local first, so a refused value leaves the optional as it was.
    int n = 0;
    std::string error = WholeNumber(text, low, high, n, what);
    if (error.empty()) out = n;
    return error;
}

// The order here is the order of the help's lines and of the names listed for an ambiguous
// abbreviation.
const Option Table[] = {
    {"fullscreen", nullptr, "the whole screen, magnified; Escape goes back to the window",
     [](Options& o, const char*) { o.fullscreen = true; return std::string(); }},
    {"scale", "N", "a window N times 401 x 411 (N from 1 to 8)",
     [](Options& o, const char* v) { return WholeNumber(v, 1, 8, o.scale, "--scale takes a whole number from 1 to 8"); }},
    {"window", nullptr, "the ordinary window (the default)", [](Options&, const char*) { return std::string(); }},
    {"root", nullptr, "draw into $XSCREENSAVER_WINDOW or the root window, as a hack",
     [](Options& o, const char*) { o.root = true; return std::string(); }},
    {"window-id", "ID", "draw into that window",  // what an id is there: the platform's words
     [](Options& o, const char* v) {
         // Zero means no window, so an id that parses to zero is refused as an error.
         o.windowId = components::ParseWindowId(v);
         return std::string(o.windowId ? "" : "--window-id takes a window id, decimal or 0x hexadecimal");
     }},
    {"period", "S", "a mode change every S seconds (0: off) from the start; saved",
     [](Options& o, const char* v) {
         return Given(v, 0, 2147483647, o.period, "--period takes a whole number of seconds from 0 to 2147483647");
     }},
    {"mode", "N", "start in mode N (0 to 4) instead of the saved one; saved",
     [](Options& o, const char* v) { return Given(v, 0, 4, o.mode, "--mode takes a whole number from 0 to 4"); }},
    {"no-text", nullptr, "draw the swarm without its two text lines",
     [](Options& o, const char*) { o.text = false; return std::string(); }},
    {"help", nullptr, "show this help and exit",
     [](Options& o, const char*) { o.action = Options::Action::Help; return std::string(); }},
    {"version", nullptr, "show the name and version and exit",
     [](Options& o, const char*) { o.action = Options::Action::Version; return std::string(); }},
};

// Starts from fresh Options, so nothing set by earlier words survives beside the error.
Options Error(std::string what) {
    Options o;
    o.action = Options::Action::Error;
    o.error = std::move(what);
    return o;
}

// Which targets may go together: a scaled ordinary window, a host's window named twice.
std::string Conflict(const Options& o, bool window) {
    const bool host = o.root || o.windowId;
    // The --window row changes nothing in Options, so its presence has to come in as a separate
    // argument. An explicit --scale 1 equals the default and conflicts with nothing.
    if (host && (o.fullscreen || o.scale != 1 || window)) {
        return "--root and --window-id draw into another window: not with --fullscreen, --scale or --window";
    }
    if (o.fullscreen && o.scale != 1) return "--fullscreen and --scale go one at a time";
    return {};
}

}  // namespace

namespace {

// The rows an option word names: the one spelled out, or every row it is the start of.
std::vector<const Option*> Named(std::string_view name) {
    std::vector<const Option*> rows;
    for (const Option& row : Table) {
        // An exact name drops the partial matches: "window" is also the start of "window-id" and
        // would otherwise be ambiguous, as "wi" is.
        if (name == row.name) return {&row};
        // Every name starts with the empty string, so without the first test "--=5" would match
        // the whole table instead of being unknown.
        if (!name.empty() && std::string_view(row.name).substr(0, name.size()) == name) rows.push_back(&row);
    }
    return rows;
}

}  // namespace

// GNU's long options, with one dash too and with unique abbreviations, as getopt_long_only reads
// them; "--" ends the options, and anything after them is an error.
Options ParseCommandLine(int argc, char** argv, bool rootWindow, const char* helpWord) {
    Options o;
    if (helpWord && argc == 2 && std::string_view(argv[1]) == helpWord) {
        o.action = Options::Action::Help;
        return o;
    }
    bool window = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        // Steps past the "--" itself, so that only a word after it is reported as unexpected
        // below.
        if (word == "--") {
            ++i;
            break;
        }
        if (word.size() < 2 || word[0] != '-') break;
        if (word == "-h") {
            o.action = Options::Action::Help;
            continue;
        }
        // A view into word, which therefore has to stay alive and unchanged for the rest of this
        // pass.
        const std::string_view body = std::string_view(word).substr(word[1] == '-' ? 2 : 1);
        const std::size_t equals = body.find('=');
        const std::vector<const Option*> rows = Named(body.substr(0, equals));
        if (rows.empty()) return Error("unknown option: " + word);
        if (rows.size() > 1) {
            std::string names;
            for (const Option* row : rows) names += std::string(names.empty() ? "" : ", ") + "--" + row->name;
            return Error("ambiguous option: " + word + " (" + names + ")");
        }
        const Option& row = *rows[0];
        // Tested on the row found, not on the word typed, so abbreviations such as --ro are
        // refused as well.
        if (!rootWindow && std::string_view(row.name) == "root") return Error("there is no root window to draw into here: " + word);
        std::string value;
        if (!row.value) {
            if (equals != std::string_view::npos) return Error("option takes no value: " + word);
        } else if (equals != std::string_view::npos) {
            value = std::string(body.substr(equals + 1));
        } else if (i + 1 < argc) {
            // The next word is taken whatever it looks like: "--scale --root" gives scale the
            // value "--root", which its number check then refuses.
            value = argv[++i];
        } else {
            return Error("option needs a value: " + word);
        }
        if (std::string error = row.apply(o, value.c_str()); !error.empty()) return Error(error);
        window = window || std::string(row.name) == "window";
    }
    if (i < argc) return Error(std::string("unexpected argument: ") + argv[i]);
    // Help and version are answered only after every word has been read, so a wrong option after
    // --help still gives an error; of the two, the later wins. Conflicts between targets matter
    // only to a run.
    if (o.action != Options::Action::Run) return o;
    if (std::string error = Conflict(o, window); !error.empty()) return Error(error);
    return o;
}

// Builds a word list and parses that: the items mode=2, text=0 and fullscreen become --mode=2
// --no-text --fullscreen. The first word only fills the program name's place, which the parser
// skips.
Options ParseAddress(int argc, char** argv, bool rootWindow) {
    std::vector<std::string> words{argc > 0 ? argv[0] : "veltany"};
    for (int i = 1; i < argc; ++i) {
        const std::string item = argv[i];
        if (item.empty()) continue;  // "#" alone, or "&&"
        const std::size_t equals = item.find('=');
        std::string name = item.substr(0, equals);
        const std::vector<const Option*> rows = Named(name);
        if (rows.empty() && name != "text") continue;  // none of ours: another's, on a shared address
        // An ambiguous name leaves row null and passes through as it stands, so that the parser
        // reports it with the candidates.
        const Option* row = rows.size() == 1 ? rows[0] : nullptr;
        if (equals == std::string::npos) {
            if (name == "text") continue;  // the text lines, as without the item
            // Has to be caught here, because the parser would take the following word as the
            // value.
            if (row && row->value) return Error("option needs a value: --" + item);  // never the next item
            words.push_back("--" + item);
            continue;
        }
        const std::string value = item.substr(equals + 1);
        const bool text = name == "text";
        if (text || (row && !row->value)) {
            if (value != "0" && value != "1") return Error("option takes 1 or 0, or no value: --" + item);
            // A switch set to 0, or text=1, adds no word.
            if (text ? value == "0" : value == "1") words.push_back(text ? "--no-text" : "--" + name);
            continue;
        }
        // Kept as one word with its equals sign, so an empty value, as in "mode=", reaches the
        // number check and is refused there.
        words.push_back("--" + item);
    }
    // Collected only once words is complete: a later push_back could move the strings and leave
    // these pointers dangling.
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    return ParseCommandLine(static_cast<int>(pointers.size()), pointers.data(), rootWindow);
}

std::string Usage(const UsageWords& words) {
    std::string usage =
        "Usage: veltany [OPTION]...\n"
        "A swarm of white points drifting on a blue surface.\n"
        "\n";
    for (const Option& row : Table) {
        if (!words.rootWindow && std::string_view(row.name) == "root") continue;
        std::string left = std::string("  --") + row.name + (row.value ? std::string(" ") + row.value : "");
        // Pads to column 18 but always leaves at least one space: "  --scale N" is 11 characters
        // and gets 7 spaces, while a left part of 18 or more would get one.
        left.resize(std::max<std::size_t>(left.size() + 1, 18), ' ');
        std::string help = row.help;
        if (std::string_view(row.name) == "window-id") {
            help += " (" + words.windowId + ")" + (words.rootWindow ? "; wins over --root" : "");
        }
        usage += left + help + "\n";
    }
    usage += "\n"
             "Up and Down, or the mouse wheel, change the mode; with Shift held they change\n"
             "the automatic-change period by 10 seconds, with Alt held by 1 second.\n" +
             words.footing;
    return usage;
}

}  // namespace veltany
