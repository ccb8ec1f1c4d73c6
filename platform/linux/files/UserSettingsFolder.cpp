// Where an installed program keeps its settings. A file of its own, so that a program that never
// asks (the driver, linked statically for other CPUs) links no user database lookup.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/SettingsFiles.h"
#include "platform/linux/files/SafeWrite.h"

namespace veltany::platform {

// $XDG_CONFIG_HOME/veltany, or ~/.config/veltany where that variable is unset or not absolute.
std::string UserSettingsFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return ConfigurationFolder(std::getenv("XDG_CONFIG_HOME"), home) + "/veltany";
}

}  // namespace veltany::platform
