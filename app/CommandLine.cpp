#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace veltany {

namespace {
Options Error(std::string what) {
    Options o;
    o.action = Options::Action::Error;
    o.error = std::move(what);
    return o;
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
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            o.action = Options::Action::Help;
        } else if (arg == "--version") {
            o.action = Options::Action::Version;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--root" || arg == "-root") {  // XScreenSaver's hacks take either
            o.root = true;
        } else if (arg == "--scale") {
            const std::string value = hasValue ? argv[++i] : "";
            if (value.size() != 1 || value[0] < '1' || value[0] > '8') return Error("--scale takes a whole number from 1 to 8");
            o.scale = value[0] - '0';
        } else if (arg == "--window-id" || arg == "-window-id") {
            o.windowId = ParseWindowId(hasValue ? argv[++i] : "");
            if (o.windowId == 0) return Error("--window-id takes a window id, decimal or 0x hexadecimal");
        } else {
            return Error("unknown option: " + std::string(arg));
        }
    }
    if (o.action != Options::Action::Run) return o;
    const int targets = (o.root ? 1 : 0) + (o.windowId ? 1 : 0) + (o.fullscreen ? 1 : 0) + (o.scale != 1 ? 1 : 0);
    if (targets > 1) return Error("--root, --window-id, --fullscreen and --scale go one at a time");
    return o;
}

std::string Usage() {
    return "Usage: veltany [--fullscreen | --scale N | --root | --window-id ID]\n"
           "A swarm of white points drifting on a blue surface.\n"
           "\n"
           "  --fullscreen     the whole screen, the picture magnified; Escape goes back to the window\n"
           "  --scale N        a window N times 401 x 411 (N from 1 to 8)\n"
           "  --root           draw into the root window, or $XSCREENSAVER_WINDOW (as a screensaver)\n"
           "  --window-id ID   draw into that window (decimal or 0x hexadecimal)\n"
           "  --help           show this help and exit\n"
           "  --version        show the name and version and exit\n"
           "\n"
           "Up and Down, or the mouse wheel, change the mode; with Shift held they change\n"
           "the automatic-change period by 10 seconds, with Alt held by 1 second.\n"
           "The mode and the period are kept in option.ini (see veltany(1)); drawn into\n"
           "another program's window, Veltany reads them and never writes them.\n";
}

}  // namespace veltany
