#include "app/CommandLine.h"

#include <string_view>

namespace veltany {

Options ParseCommandLine(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.action = Options::Action::Help;
        } else if (arg == "--version") {
            o.action = Options::Action::Version;
        } else {
            o.action = Options::Action::Error;
            o.error = "unknown option: " + std::string(arg);
            return o;
        }
    }
    return o;
}

std::string Usage() {
    return "Usage: veltany [--help | --version]\n"
           "A swarm of white points drifting on a blue surface.\n"
           "\n"
           "  --help       show this help and exit\n"
           "  --version    show the name and version and exit\n"
           "\n"
           "Up and Down, or the mouse wheel, change the mode; with Shift held they change\n"
           "the automatic-change period by 10 seconds, with Alt held by 1 second.\n"
           "The mode and the period are kept in option.ini (see veltany(1)).\n";
}

}  // namespace veltany
