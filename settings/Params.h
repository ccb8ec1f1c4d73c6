#pragma once

#include <string>

#include "animation/AnimationState.h"

namespace veltany::settings {

inline constexpr const char* SettingsFileName = "option.ini";

// The settings file's place: the program's folder as reported (with its own trailing
// separator), then a separator and the file name.
std::string SettingsPath(const std::string& programDirectory);

// Loads "time_sec" and "mode" of [FORM1]; a missing or unreadable value keeps the field.
void ReadParams(AnimationState& s, const std::string& path);

// Stores "time_sec", then "mode", in one replacement of the file; throws IniWriteError, and then
// neither is stored.
void WriteParams(const AnimationState& s, const std::string& path);

}  // namespace veltany::settings
