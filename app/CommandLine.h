#pragma once

#include <string>

namespace veltany {

// What the command line asks for; with no options, the animation in its window.
struct Options {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string error;  // for Error: what was wrong, for the usage's first line
};

Options ParseCommandLine(int argc, char** argv);

// The short usage that --help prints, and an error prints on standard error.
std::string Usage();

}  // namespace veltany
