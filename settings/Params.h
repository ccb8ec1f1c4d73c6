#pragma once

#include <optional>
#include <string>

#include "animation/AnimationState.h"

namespace veltany::settings {

inline constexpr const char* SettingsFileName = "option.ini";

// Where the settings live: beside the program, as the program's folder is reported (with its own
// trailing separator, then one more), where that folder is the user's to write or the file there
// is the user's and writable; else, for an installed program, in its folder among the user's
// settings (on Linux $XDG_CONFIG_HOME/veltany, or ~/.config/veltany).
// Where the settings beside the program may not be written, they are still read while the user's
// own copy does not exist (as Windows' own redirect of a program's files to the user's does);
// once it does, it wins.
struct SettingsLocation {
    std::string path;             // empty where the system names no folder for the user's settings
    bool inConfigFolder = false;  // its folder is made at the first save
    std::string besideProgram{};  // for one in the configuration folder: read while that one is not there
};
SettingsLocation LocateSettings(const std::string& programDirectory);
SettingsLocation LocateSettings(const std::string& programDirectory, bool programFolderIsTheUsers,
                                const std::string& usersFolder);

// Loads "time_sec" and "mode" of [FORM1]; a missing or unreadable value keeps the field.
void ReadParams(AnimationState& s, const std::string& path);
// From the location's file, or from the one beside the program while that one is not there.
void ReadParams(AnimationState& s, const SettingsLocation& where);

// Values given for one run (a screensaver host's settings) in place of the loaded ones.
struct ParamOverrides {
    std::optional<int> time;
    std::optional<int> rm;
};
void OverrideParams(AnimationState& s, const ParamOverrides& o);

// Stores "time_sec", then "mode", in one save of the file; throws IniWriteError, and then
// neither is stored.
void WriteParams(const AnimationState& s, const std::string& path);
// The same, making the configuration folder first where that is where the settings live.
void WriteParams(const AnimationState& s, const SettingsLocation& where);

}  // namespace veltany::settings
