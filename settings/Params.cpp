#include "settings/Params.h"

#include "platform/SettingsFiles.h"
#include "settings/IniFile.h"

namespace veltany::settings {

namespace {
constexpr const char* Section = "FORM1";
constexpr const char* PeriodKey = "time_sec";
constexpr const char* ModeKey = "mode";

// The file's path as the user would write it: one separator between folder and name, whether or
// not the folder's name ends with one (the program's folder does).
std::string InFolder(const std::string& folder, const char* name) {
    // back() needs a character to look at, so an empty folder is ruled out first.
    const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == platform::PathSeparator);
    return ends ? folder + name : folder + platform::PathSeparator + name;
}
}  // namespace

SettingsLocation LocateSettings(const std::string& programDirectory, bool programFolderIsTheUsers,
                                const std::string& usersFolder) {
    const std::string beside = InFolder(programDirectory, SettingsFileName);
    if (programFolderIsTheUsers) return {beside, false, ""};
    if (usersFolder.empty()) return {"", true, beside};  // nowhere to save: never the current folder instead
    return {InFolder(usersFolder, SettingsFileName), true, beside};
}

// The test is for presence, not value, so a given 0 still replaces the loaded number.
void OverrideParams(AnimationState& s, const ParamOverrides& o) {
    if (o.time) s.time = *o.time;
    if (o.rm) s.rm = *o.rm;
}

namespace {
bool ReadFrom(AnimationState& s, const std::string& path) {
    return !path.empty() && IniFile(path).ReadIntegers(Section, {{PeriodKey, &s.time}, {ModeKey, &s.rm}});
}
}  // namespace

void ReadParams(AnimationState& s, const std::string& path) { ReadFrom(s, path); }

void ReadParams(AnimationState& s, const SettingsLocation& where) {
    if (!ReadFrom(s, where.path)) ReadFrom(s, where.besideProgram);
}

void WriteParams(const AnimationState& s, const std::string& path) {
    IniFile(path).WriteIntegers(Section, {{PeriodKey, s.time}, {ModeKey, s.rm}});
}

void WriteParams(const AnimationState& s, const SettingsLocation& where) {
    if (where.path.empty()) throw IniWriteError(SettingsFileName, "the system names no folder for the user's settings");
    // The folder has to exist before the file is written into it.
    if (where.inConfigFolder) platform::MakeFoldersFor(where.path);
    WriteParams(s, where.path);
}

}  // namespace veltany::settings
