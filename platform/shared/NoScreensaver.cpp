// Where screensaver hosts start the program with its own options (XScreenSaver, mate-screensaver
// and xsecurelock on Linux; a web-wallpaper host with the page's address): no arguments of a
// host's own, no settings of the screensaver's apart from option.ini.
#include "platform/Screensaver.h"

namespace veltany::platform {

ScreensaverStart ScreensaverStartOf(int, char**, bool) { return {}; }

ScreensaverSettings LoadScreensaverSettings() { return {}; }

// Their settings live in the host's own dialog (desktop/veltany.xml for XScreenSaver's).
int RunScreensaverSettings(std::uintptr_t) { return 2; }

}  // namespace veltany::platform
