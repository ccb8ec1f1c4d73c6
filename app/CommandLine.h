#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veltany {

// What the command line asks for; with no options, the animation in its 401 × 411 window.
struct Options {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string error;  // for Error: what was wrong, for the usage's first line

    bool fullscreen = false;       // --fullscreen
    int scale = 1;                 // --scale N, 1 … 8
    bool root = false;             // --root: the root window, or $XSCREENSAVER_WINDOW
    std::uintptr_t windowId = 0;   // --window-id ID: a window made by another program (wins over --root)
    std::optional<int> period;     // --period S: the automatic-change period for this run
    std::optional<int> mode;       // --mode N: the starting mode for this run
    bool text = true;              // --no-text: the two text lines are not drawn
    bool screensaver = false;      // started by the desktop as its screensaver (never on the command line)
};

// GNU long options, with one dash too as XScreenSaver's hacks take them (-root, -window-id).
Options ParseCommandLine(int argc, char** argv);

// The usage that --help prints, and an error prints on standard error; made from the same table
// as the parser.
std::string Usage();

}  // namespace veltany
