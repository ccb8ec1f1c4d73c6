#include "app/TForm1.h"

#include "animation/FrameStep.h"
#include "animation/Seed.h"
#include "control/AutoChange.h"
#include "control/Commands.h"
#include "platform/ErrorReports.h"
#include "platform/System.h"
#include "settings/IniFile.h"
#include "settings/Params.h"

namespace veltany {

namespace {
// The caption names the version that CMake's project gives.
constexpr const char* Caption = "Вельтаны " VELTANY_VERSION " - сменить режим ↑↓ (мышь)±Sh,Alt";
constexpr const char* HintText = "Cменить режим ↑↓ (мышь)+Shift,Alt(t)";  // its first letter is Latin

}  // namespace

TForm1::TForm1(platform::ModalLoop& loop, platform::WindowShape shape, settings::ParamOverrides overrides)
    : Form1(Caption, SurfaceWidth, SurfaceHeight, shape),
      Reports(Form1, loop),
      DXDraw1(Form1, Reports),
      writesSettings_(!Form1.DrawsIntoAHostWindow() && !shape.screensaver),
      overrides_(overrides),
      settings_(settings::LocateSettings(platform::ProgramDirectory())) {
    Form1.Hint.Text = HintText;
    Form1.OnClose = [this] { return FormClose(); };
    Form1.OnLeft = [this] { FormLeft(); };
    Form1.OnKeyDown = [this](int key, control::Modifiers held) { FormKeyDown(key, held); };
    Form1.OnMouseWheelUp = [this](control::Modifiers held) { FormMouseWheelUp(held); };
    Form1.OnMouseWheelDown = [this](control::Modifiers held) { FormMouseWheelDown(held); };
    DXDraw1.OnInitialize = [this] { DXDraw1Initialize(); };
    DXDraw1.OnFinalize = [this] { DXDraw1Finalize(); };
    DXTimer1.Interval = 1;
    DXTimer1.ActiveOnly = true;
    DXTimer1.OnTimer = [this] { DXTimer1Timer(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
    FormCreate();
}

void TForm1::FormCreate() {
    StartUp(state_, [this] {
        ReadParams();
        settings::OverrideParams(state_, overrides_);
    });
}

void TForm1::StartAgain(settings::ParamOverrides overrides) {
    overrides_ = overrides;
    const int mode = state_.rm, period = state_.time;
    StartUp(state_, [&] {
        state_.rm = mode;
        state_.time = period;
        settings::OverrideParams(state_, overrides_);
    });
}

// A failed save keeps the window open, but the user may still leave without saving.
bool TForm1::FormClose() {
    if (!writesSettings_) return true;
    return SaveOr([this](const std::string& failure, const std::string& cause) {
        return Reports.ShowWithEscape(failure, "OK", "Close without saving", cause);
    });
}

// Left open out of sight (a page in another tab, often), the form saves as a close does; a save
// refused is asked about once for the settings it was refused for, the answer holding (and the
// save tried again, without a word) until the settings change.
void TForm1::FormLeft() {
    if (!writesSettings_) return;
    const std::pair<int, int> settings{state_.time, state_.rm};
    bool refused = false;
    SaveOr([&](const std::string& failure, const std::string& cause) {
        refused = true;
        if (askedAbout_ == settings) return false;
        askedAbout_ = settings;
        return Reports.ShowWithEscape(failure, "OK", "Close without saving", cause);
    });
    if (!refused) askedAbout_.reset();
}

// A logout or kill must not hang on a dialog: report and go. Once only: a server that stopped
// answering may bring the ending here a second time, through the lost connection.
void TForm1::FormTerminate() {
    if (!writesSettings_ || terminated_) return;
    terminated_ = true;
    SaveOr([](const std::string& failure, const std::string& cause) {
        platform::ReportOnStandardError(failure, cause);
        return true;
    });
}

// The session is about to end: a save that fails holds the end with its message, so that the
// change is not lost without a word.
std::string TForm1::FormSessionEnding() {
    if (!writesSettings_) return {};
    std::string why;
    SaveOr([&why](const std::string& failure, const std::string&) {
        why = failure;
        return false;
    });
    return why;
}

// The one way closing and ending save: a failure goes to the report given, whose answer is the result.
bool TForm1::SaveOr(const std::function<bool(const std::string&, const std::string&)>& report) {
    try {
        WriteParams();
        return true;
    } catch (const settings::IniWriteError& e) {
        return report(e.what(), e.Cause());
    }
}

void TForm1::FormKeyDown(int key, control::Modifiers held) { control::KeyCommand(state_, key, held); }

void TForm1::FormMouseWheelUp(control::Modifiers held) {
    control::WheelCommand(state_, control::Wheel::Up, held);
}

void TForm1::FormMouseWheelDown(control::Modifiers held) {
    control::WheelCommand(state_, control::Wheel::Down, held);
}

// Where presenting does not wait for the display, the frame clock keeps to its refresh rate.
void TForm1::DXDraw1Initialize() {
    DXTimer1.Enabled = true;
    DXTimer1.RefreshPeriod = DXDraw1.RefreshPeriod();
}

void TForm1::DXDraw1Finalize() { DXTimer1.Enabled = false; }

void TForm1::DXTimer1Timer() { FrameStep(state_, DXDraw1); }

void TForm1::Timer1Timer() { control::AutoChangeTick(state_); }

void TForm1::ReadParams() { settings::ReadParams(state_, settings_); }

void TForm1::WriteParams() { settings::WriteParams(state_, settings_); }

}  // namespace veltany
