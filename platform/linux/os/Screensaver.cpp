#include "platform/Screensaver.h"

namespace veltany::platform {

// XScreenSaver, mate-screensaver and xsecurelock pass the program's own options.
ScreensaverStart ScreensaverStartOf(int, char**, bool) { return {}; }

ScreensaverSettings LoadScreensaverSettings() { return {}; }

// Their settings live in the host's own dialog (desktop/veltany.xml for XScreenSaver's).
int RunScreensaverSettings(std::uintptr_t) { return 2; }

}  // namespace veltany::platform
