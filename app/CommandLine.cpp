#include "app/CommandLine.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <vector>

namespace veltany {

namespace {

// One row an option: the parser's entry and its line in --help.
struct Option {
    const char* name;
    const char* value;  // nullptr for a flag
    const char* help;
    std::string (*apply)(Options&, const char* value);  // an error message, or empty
};

std::string WholeNumber(const char* text, long low, long high, int& out, const char* what) {
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < low || n > high) return what;
    out = static_cast<int>(n);
    return {};
}

// A value that stands for this run only: set where it is given and right.
std::string Given(const char* text, long low, long high, std::optional<int>& out, const char* what) {
    int n = 0;
    std::string error = WholeNumber(text, low, high, n, what);
    if (error.empty()) out = n;
    return error;
}

const Option Table[] = {
    {"fullscreen", nullptr, "the whole screen, magnified; Escape goes back to the window",
     [](Options& o, const char*) { o.fullscreen = true; return std::string(); }},
    {"scale", "N", "a window N times 401 x 411 (N from 1 to 8)",
     [](Options& o, const char* v) { return WholeNumber(v, 1, 8, o.scale, "--scale takes a whole number from 1 to 8"); }},
    {"window", nullptr, "the ordinary window (the default)", [](Options&, const char*) { return std::string(); }},
    {"root", nullptr, "draw into $XSCREENSAVER_WINDOW or the root window, as a hack",
     [](Options& o, const char*) { o.root = true; return std::string(); }},
    {"window-id", "ID", "draw into that window (decimal or 0x hex); wins over --root",
     [](Options& o, const char* v) {
         o.windowId = ParseWindowId(v);
         return std::string(o.windowId ? "" : "--window-id takes a window id, decimal or 0x hexadecimal");
     }},
    {"period", "S", "automatic mode change every S seconds for this run (0: off)",
     [](Options& o, const char* v) {
         return Given(v, 0, 2147483647, o.period, "--period takes a whole number of seconds, 0 or more");
     }},
    {"mode", "N", "start in mode N (0 to 4) instead of the saved one",
     [](Options& o, const char* v) { return Given(v, 0, 4, o.mode, "--mode takes a whole number from 0 to 4"); }},
    {"no-text", nullptr, "draw the swarm without its two text lines",
     [](Options& o, const char*) { o.text = false; return std::string(); }},
    {"help", nullptr, "show this help and exit",
     [](Options& o, const char*) { o.action = Options::Action::Help; return std::string(); }},
    {"version", nullptr, "show the name and version and exit",
     [](Options& o, const char*) { o.action = Options::Action::Version; return std::string(); }},
};

Options Error(std::string what) {
    Options o;
    o.action = Options::Action::Error;
    o.error = std::move(what);
    return o;
}

// Which targets may go together: a scaled ordinary window, a host's window named twice.
std::string Conflict(const Options& o, bool window) {
    const bool host = o.root || o.windowId;
    if (host && (o.fullscreen || o.scale != 1 || window)) {
        return "--root and --window-id draw into another window: not with --fullscreen, --scale or --window";
    }
    if (o.fullscreen && o.scale != 1) return "--fullscreen and --scale go one at a time";
    return {};
}

}  // namespace

unsigned long ParseWindowId(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || id > 0xFFFFFFFFul) return 0;
    return id;
}

Options ParseCommandLine(int argc, char** argv) {
    std::vector<option> longs;
    for (const Option& row : Table) longs.push_back({row.name, row.value ? required_argument : no_argument, nullptr, 0});
    longs.push_back({nullptr, 0, nullptr, 0});
    Options o;
    bool window = false;
    opterr = 0;  // our own message, with the usage
    optind = 0;  // glibc starts afresh, forgetting any earlier parse
    for (;;) {
        int index = -1;
        const int c = getopt_long_only(argc, argv, "+h", longs.data(), &index);
        if (c == -1) break;
        if (c == 'h') {
            o.action = Options::Action::Help;
            continue;
        }
        if (c == '?' || index < 0) {
            const char* arg = argv[optind - 1];
            return Error(optopt && index < 0 ? std::string("unknown option: ") + arg
                                             : std::string("option needs a value: ") + arg);
        }
        const Option& row = Table[index];
        if (std::string error = row.apply(o, optarg); !error.empty()) return Error(error);
        window = window || std::string(row.name) == "window";
    }
    if (optind < argc) return Error(std::string("unexpected argument: ") + argv[optind]);
    if (o.action != Options::Action::Run) return o;
    if (std::string error = Conflict(o, window); !error.empty()) return Error(error);
    return o;
}

std::string Usage() {
    std::string usage =
        "Usage: veltany [OPTION]...\n"
        "A swarm of white points drifting on a blue surface.\n"
        "\n";
    for (const Option& row : Table) {
        std::string left = std::string("  --") + row.name + (row.value ? std::string(" ") + row.value : "");
        left.resize(std::max<std::size_t>(left.size() + 1, 18), ' ');
        usage += left + row.help + "\n";
    }
    usage +=
        "\n"
        "Options take one dash too (-root, -window-id ID), as screensaver hacks' do.\n"
        "Up and Down, or the mouse wheel, change the mode; with Shift held they change\n"
        "the automatic-change period by 10 seconds, with Alt held by 1 second.\n"
        "The mode and the period are kept in option.ini (see veltany(1)); drawn into\n"
        "another program's window, Veltany reads them and never writes them.\n";
    return usage;
}

}  // namespace veltany
