#pragma once

#include <string>

#include "animation/AnimationState.h"
#include "platform/Clocks.h"
#include "platform/DrawingSurface.h"
#include "platform/Window.h"

namespace veltany {

// The main window: owns its components and wires their events to short handlers.
class TForm1 {
public:
    TForm1();

    platform::Window Form1;
    platform::DrawingSurface DXDraw1;
    platform::FrameClock DXTimer1;
    platform::WindowTimer Timer1;

    void FormCreate();
    bool FormClose();
    void FormTerminate();
    void FormKeyDown(int key);
    void FormMouseWheelUp();
    void FormMouseWheelDown();
    void DXDraw1Initialize();
    void DXDraw1Finalize();
    void DXTimer1Timer();
    void Timer1Timer();

    void ReadParams();
    void WriteParams();

private:
    std::string SettingsPath() const;

    AnimationState state_;
};

}  // namespace veltany
