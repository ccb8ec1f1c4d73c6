#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/shared/NativeParts.h"

namespace veltany::platform {

class ErrorBox;

// The message loop on Xlib: the X server's events dispatched, the timers ticked, the frames
// drawn, and one wait, on the connection and the signals, for the next thing to do.
class NativeLoop : public NativeLoopPart {
public:
    // Connects to the display; throws where there is none.
    explicit NativeLoop(Application& self);
    ~NativeLoop();

    int Run(NativeWindow& mainWindow, ErrorReports& reports);
    int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

private:
    void Pass(ErrorBox* modal);
    void Dispatch(XEvent& e, ErrorBox* modal);
    void Tick();
    void DrawFrame();
    void Sleep(ErrorBox* modal);
    void Terminate();
};

}  // namespace veltany::platform
