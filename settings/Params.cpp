#include "settings/Params.h"

#include "settings/IniFile.h"

namespace veltany::settings {

namespace {
constexpr const char* Section = "FORM1";
constexpr const char* PeriodKey = "time_sec";
constexpr const char* ModeKey = "mode";
}  // namespace

std::string SettingsPath(const std::string& programDirectory) {
    return programDirectory + "/" + SettingsFileName;
}

void ReadParams(AnimationState& s, const std::string& path) {
    IniFile(path).ReadIntegers(Section, {{PeriodKey, &s.time}, {ModeKey, &s.rm}});
}

void WriteParams(const AnimationState& s, const std::string& path) {
    IniFile(path).WriteIntegers(Section, {{PeriodKey, s.time}, {ModeKey, s.rm}});
}

}  // namespace veltany::settings
