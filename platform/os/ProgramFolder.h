#pragma once

#include <string>

namespace veltany::platform {

// The running executable's folder, up to and including its last separator.
std::string ProgramDirectory();

}  // namespace veltany::platform
