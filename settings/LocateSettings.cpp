// Where this system puts the settings of a program in that folder. A file of its own, so that a
// program that only reads and writes paths it is given (the driver) links no lookup of the user's.
#include "platform/SettingsFiles.h"
#include "settings/Params.h"

namespace veltany::settings {

SettingsLocation LocateSettings(const std::string& programDirectory) {
    return LocateSettings(programDirectory, platform::ProgramFolderIsTheUsers(programDirectory, SettingsFileName),
                          platform::UserSettingsFolder());
}

}  // namespace veltany::settings
