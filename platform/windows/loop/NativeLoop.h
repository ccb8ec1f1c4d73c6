#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/NativeParts.h"

namespace veltany::platform {

// The message loop on Win32: messages dispatched, frames drawn in the idle time, and one wait
// for the next message or the next frame.
class NativeLoop : public NativeLoopPart {
public:
    explicit NativeLoop(Application& self);
    ~NativeLoop();

    int Run(NativeWindow& mainWindow, ErrorReports& reports);
    int RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

private:
    void Dispatch();
    void DrawFrame();
    void Sleep();
    void Terminate();
};

}  // namespace veltany::platform
