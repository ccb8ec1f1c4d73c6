#pragma once

#include <string>

namespace veltany::platform {

// Fontconfig's best match for the family that can show the program's texts (its Cyrillic and
// arrows): the file's path, or empty where there is none. Each family is matched once for the
// life of the program, in a process of its own where one can be made.
std::string MatchFontFile(const char* family);

}  // namespace veltany::platform
