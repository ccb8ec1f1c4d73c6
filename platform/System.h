#pragma once

#include <cstdint>
#include <string>

namespace veltany::platform {

// The running executable's folder, up to and including its last separator.
std::string ProgramDirectory();

// The lower 32 bits of the high-resolution counter, or the millisecond ticks without one.
uint32_t StartupSeed();

// Text for whoever started the program (--help, --version, a wrong option): on its standard
// output, or its standard error for an error; where a program has no console, in a box.
void TellTheUser(const std::string& text, bool error);

}  // namespace veltany::platform
