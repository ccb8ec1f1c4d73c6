#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/NativeParts.h"

namespace veltany::platform {

// The message loop on the page: the browser calls it, at each of the display's refreshes
// (requestAnimationFrame) for the frames and the page's events, and on a timer of its own for
// the one-second tick while the page is hidden and draws none. While a box is up, the passes
// are modal to it: no frame, no input for the window, the timers going on.
class NativeLoop : public NativeLoopPart {
public:
    explicit NativeLoop(Application& self);
    ~NativeLoop();

    // Hands the page to the browser's loop and does not return: what the program made before it
    // stays alive for the page's life.
    int Run(NativeWindow& mainWindow, ErrorReports& reports);
    // The box stays up, the loop modal to it, until its reader answers; the call cannot wait for
    // that on a page, and answers with the first button, which leaves everything as it is.
    int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

    void Pass(bool frame);
    void Terminate();  // the page goes (closed, reloaded, left): the settings are saved
    void Resume();     // it comes back from the browser's cache
};

}  // namespace veltany::platform
