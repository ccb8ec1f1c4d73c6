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

// What the platform's help says in its own words: whether it has a root window to draw into
// (--root: X's, or $XSCREENSAVER_WINDOW), what a window id is there, and the help's last lines.
struct UsageWords {
    bool rootWindow = true;
    std::string windowId = "decimal or 0x hex";
    std::string footing;
};

// GNU long options, with one dash too as XScreenSaver's hacks take them (-root, -window-id);
// --root only where the platform has a root window; helpWord, where given, alone on the command
// line asks for the help as --help does.
Options ParseCommandLine(int argc, char** argv, bool rootWindow = true, const char* helpWord = nullptr);

// The page's address (#mode=2&period=30&text=0&fullscreen) as the command line: each of its
// items (argv[1] on, decoded) one option by the same table, rules and words, name=value an
// option with its value and a name alone a switch; a switch takes =1 (on) and =0 (off) too, and
// text=0 and text=1 are the page's own spelling of --no-text and of its absence. An item that
// names none of the options is left out, as one that cannot be decoded is before it comes here.
Options ParseAddress(int argc, char** argv, bool rootWindow = true);

// The usage that --help prints, made from the same table as the parser, in the platform's words.
std::string Usage(const UsageWords& words = {});

}  // namespace veltany
