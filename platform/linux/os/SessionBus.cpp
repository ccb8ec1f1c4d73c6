#include "platform/linux/os/SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace veltany::platform {

namespace {

// Where libdbus looks when no address is given: the user's bus socket in the runtime folder.
bool UserBusSocketExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return false;
    struct stat s {};
    const std::string bus = std::string(runtime) + "/bus";
    return ::stat(bus.c_str(), &s) == 0 && S_ISSOCK(s.st_mode) && s.st_uid == ::getuid();
}

}  // namespace

void NeverLaunchASessionBus() {
    // Without a bus, libdbus would autolaunch one through dbus-launch: seconds of start-up, a
    // daemon left behind, and no start at all for a user without a writable home. An address
    // of a kind libdbus does not know fails at once instead.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !UserBusSocketExists()) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    }
}

}  // namespace veltany::platform
