#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "animation/AnimationState.h"
#include "components/Clocks.h"
#include "platform/DrawingSurface.h"
#include "platform/ErrorReports.h"
#include "platform/Window.h"
#include "settings/Params.h"

namespace veltany {

// The main window: owns its components and wires their events to short handlers.
class TForm1 {
public:
    // Drawn into another program's window or run as the desktop's screensaver, the form reads the
    // settings and never writes them.
    // Its error boxes run in the loop given.
    explicit TForm1(platform::ModalLoop& loop, platform::WindowShape shape = {}, settings::ParamOverrides overrides = {});

    // The clocks come before the surface, which switches DXTimer1 off as it is destroyed.
    platform::Window Form1;
    platform::ErrorReports Reports;
    components::FrameClock DXTimer1;
    components::WindowTimer Timer1;
    platform::DrawingSurface DXDraw1;

    void FormCreate();
    // A new start with other options on the form that runs: the swarm afresh, the mode and the
    // period those it shows (what a start after saving them would read) where not given.
    void StartAgain(settings::ParamOverrides overrides);
    bool FormClose();
    void FormLeft();
    void FormTerminate();
    std::string FormSessionEnding();
    void FormKeyDown(int key, control::Modifiers held);
    void FormMouseWheelUp(control::Modifiers held);
    void FormMouseWheelDown(control::Modifiers held);
    void DXDraw1Initialize();
    void DXDraw1Finalize();
    void DXTimer1Timer();
    void Timer1Timer();

    bool WritesSettings() const { return writesSettings_; }

    void ReadParams();
    void WriteParams();

    const AnimationState& State() const { return state_; }

private:
    bool SaveOr(const std::function<bool(const std::string&, const std::string&)>& report);

    AnimationState state_;
    bool writesSettings_;
    bool terminated_ = false;
    std::optional<std::pair<int, int>> askedAbout_;  // the period and mode whose refused save was asked about
    settings::ParamOverrides overrides_;
    const settings::SettingsLocation settings_;  // decided once, at start-up
};

}  // namespace veltany
