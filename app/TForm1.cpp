#include "app/TForm1.h"

#include "animation/FrameStep.h"
#include "animation/Seed.h"
#include "control/AutoChange.h"
#include "control/Commands.h"
#include "platform/errorbox/ErrorReports.h"
#include "platform/os/ProgramFolder.h"
#include "settings/IniFile.h"
#include "settings/Params.h"

namespace veltany {

namespace {
constexpr const char* Caption = "Вельтаны 1.0 - сменить режим ↑↓ (мышь)±Sh,Alt";
constexpr const char* HintText = "Cменить режим ↑↓ (мышь)+Shift,Alt(t)";  // its first letter is Latin

control::Modifiers Held(platform::KeyModifiers held) { return {held.shift, held.alt}; }

int VirtualKey(platform::Key key) {
    switch (key) {
        case platform::Key::Up: return control::VkUp;
        case platform::Key::Down: return control::VkDown;
        default: return 0;
    }
}
}  // namespace

TForm1::TForm1(platform::ModalLoop& loop, platform::WindowShape shape, settings::ParamOverrides overrides)
    : Form1(Caption, 401, 411, shape),
      Reports(Form1, loop),
      DXDraw1(Form1, Reports),
      writesSettings_(shape.host == 0),
      overrides_(overrides),
      settings_(settings::LocateSettings(platform::ProgramDirectory())) {
    Form1.Hint.Text = HintText;
    Form1.OnClose = [this] { return FormClose(); };
    Form1.OnKeyDown = [this](platform::Key key, platform::KeyModifiers held) { FormKeyDown(VirtualKey(key), held); };
    Form1.OnMouseWheelUp = [this](platform::KeyModifiers held) { FormMouseWheelUp(held); };
    Form1.OnMouseWheelDown = [this](platform::KeyModifiers held) { FormMouseWheelDown(held); };
    DXDraw1.OnInitialize = [this] { DXDraw1Initialize(); };
    DXDraw1.OnFinalize = [this] { DXDraw1Finalize(); };
    DXTimer1.Interval = 1;
    DXTimer1.ActiveOnly = true;
    DXTimer1.OnTimer = [this] { DXTimer1Timer(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
    FormCreate();
}

void TForm1::FormCreate() {
    SeedSwarm(state_);
    ReadParams();
    settings::OverrideParams(state_, overrides_);
    StartCountdown(state_);
}

// A failed save keeps the window open, but the user may still leave without saving.
bool TForm1::FormClose() {
    if (!writesSettings_) return true;
    try {
        WriteParams();
        return true;
    } catch (const settings::IniWriteError& e) {
        return Reports.ShowWithEscape(e.what(), "OK", "Close without saving");
    }
}

// A logout or kill must not hang on a dialog: report and go. Once only: a server that stopped
// answering may bring the ending here a second time, through the lost connection.
void TForm1::FormTerminate() {
    if (!writesSettings_ || terminated_) return;
    terminated_ = true;
    try {
        WriteParams();
    } catch (const settings::IniWriteError& e) {
        platform::ReportOnStandardError(e.what());
    }
}

void TForm1::FormKeyDown(int key, platform::KeyModifiers held) { control::KeyCommand(state_, key, Held(held)); }

void TForm1::FormMouseWheelUp(platform::KeyModifiers held) {
    control::WheelCommand(state_, control::Wheel::Up, Held(held));
}

void TForm1::FormMouseWheelDown(platform::KeyModifiers held) {
    control::WheelCommand(state_, control::Wheel::Down, Held(held));
}

// Where presenting does not wait for the display, the frame clock keeps to its refresh rate.
void TForm1::DXDraw1Initialize() {
    DXTimer1.Enabled = true;
    DXTimer1.RefreshPeriod = DXDraw1.RefreshPeriod();
}

void TForm1::DXDraw1Finalize() { DXTimer1.Enabled = false; }

void TForm1::DXTimer1Timer() { FrameStep(state_, DXDraw1); }

void TForm1::Timer1Timer() { control::AutoChangeTick(state_); }

void TForm1::ReadParams() { settings::ReadParams(state_, settings_.path); }

void TForm1::WriteParams() { settings::WriteParams(state_, settings_); }

}  // namespace veltany
