#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veltany::platform {

// How a desktop's screensaver host starts the program where it passes arguments of its own:
// Windows runs a screensaver with /s (full screen), /p HWND (in its settings' preview) and /c
// (its settings, as with no argument at all). XScreenSaver and its kin use the program's own
// options (--root, --window-id), so on Linux this is never anything but None.
// Only the screensaver file takes them (screensaverFile: this program is built as it): the
// ordinary program's -p is its own --period. The screensaver file never runs as the ordinary
// window: what it cannot do (a preview without a window, an argument it does not know) is
// Refused, with why.
struct ScreensaverStart {
    enum class Kind { None, FullScreen, Preview, Settings, Nothing, Refused };
    Kind kind = Kind::None;
    std::uintptr_t window = 0;  // the preview to draw into, or the settings dialog's parent
    std::string why;            // for Refused
};
ScreensaverStart ScreensaverStartOf(int argc, char** argv, bool screensaverFile);

// The screensaver's own settings, kept apart from "option.ini", which it never writes: no
// value keeps what was saved there.
struct ScreensaverSettings {
    std::optional<int> period;
    std::optional<int> mode;
    bool text = true;
};
ScreensaverSettings LoadScreensaverSettings();

// The screensaver's settings dialog; they are stored when the user says OK. The exit status.
int RunScreensaverSettings(std::uintptr_t parent);

}  // namespace veltany::platform
