#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace veltany::platform {

// The running executable's folder, up to and including its last separator.
std::string ProgramDirectory();

// The lower 32 bits of the high-resolution counter, or the millisecond ticks without one.
uint32_t StartupSeed();

// The command line's help in this platform's words: whether it has a root window to draw into,
// what a window id is, the help's last lines (options, where the settings live, the manual), and
// the system's own word for help where it has one (Windows' /?).
// Where the options come from a page's address (its items, decoded, as the words after the
// program's name), they are read as one; and the line after an error says where the help is.
struct HelpWords {
    bool rootWindow;
    const char* windowId;
    const char* footing;
    const char* helpWord = nullptr;
    bool address = false;
    const char* whereTheHelpIs = "Try 'veltany --help' for the options.";
};
extern const HelpWords Help;

// Text for whoever started the program (--help, --version, a wrong option): on its standard
// output, or its standard error for an error; where a program has no console, in a box, laid
// out for one (a table of options, each description under its option).
void TellTheUser(const std::string& text, bool error);

// Where the platform offers a way to look inside the running program (the web page's
// Module.veltanyDump(), for its tests), the state as the driver's dump prints it; elsewhere none.
void OfferStateDump(std::function<std::string()> dump);

}  // namespace veltany::platform
