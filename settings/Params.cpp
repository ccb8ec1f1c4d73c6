#include "settings/Params.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "settings/IniFile.h"

namespace veltany::settings {

namespace {
constexpr const char* Section = "FORM1";
constexpr const char* PeriodKey = "time_sec";
constexpr const char* ModeKey = "mode";

// A folder of the system's own is not the user's, even where the user (root) may write it.
bool IsSystemFolder(const std::string& folder) {
    for (const char* prefix : {"/usr/", "/bin/", "/sbin/", "/lib/", "/opt/", "/snap/"}) {
        if (folder.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// The missing folders above the file, private to the user as configuration folders are.
void MakeFoldersFor(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        struct stat st {};
        if (!folder.empty() && folder.back() != '/' && ::stat(folder.c_str(), &st) != 0) ::mkdir(folder.c_str(), 0700);
    }
}
}  // namespace

SettingsLocation LocateSettings(const std::string& programDirectory, bool programFolderIsTheUsers,
                                const char* xdgConfigHome, const char* home) {
    if (programFolderIsTheUsers) return {programDirectory + "/" + SettingsFileName, false};
    std::string base;
    if (xdgConfigHome && xdgConfigHome[0] == '/') base = xdgConfigHome;
    else base = std::string(home && home[0] ? home : ".") + "/.config";
    return {base + "/veltany/" + SettingsFileName, true};
}

// A settings file beside the program that is the user's and may be written is the settings file,
// even where the folder takes no new file.
bool FileIsTheUsers(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           ::access(path.c_str(), W_OK) == 0;
}

SettingsLocation LocateSettings(const std::string& programDirectory) {
    const bool ours = !IsSystemFolder(programDirectory) &&
                      (::access(programDirectory.c_str(), W_OK) == 0 ||
                       FileIsTheUsers(programDirectory + "/" + SettingsFileName));
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return LocateSettings(programDirectory, ours, std::getenv("XDG_CONFIG_HOME"), home);
}

void OverrideParams(AnimationState& s, const ParamOverrides& o) {
    if (o.time) s.time = *o.time;
    if (o.rm) s.rm = *o.rm;
}

void ReadParams(AnimationState& s, const std::string& path) {
    IniFile(path).ReadIntegers(Section, {{PeriodKey, &s.time}, {ModeKey, &s.rm}});
}

void WriteParams(const AnimationState& s, const std::string& path) {
    IniFile(path).WriteIntegers(Section, {{PeriodKey, s.time}, {ModeKey, s.rm}});
}

void WriteParams(const AnimationState& s, const SettingsLocation& where) {
    if (where.inConfigFolder) MakeFoldersFor(where.path);
    WriteParams(s, where.path);
}

}  // namespace veltany::settings
