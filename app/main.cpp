#include <exception>
#include <optional>
#include <string>

#include "animation/Random.h"
#include "animation/StateDump.h"
#include "app/CommandLine.h"
#include "app/TForm1.h"
#include "platform/Application.h"
#include "platform/ErrorReports.h"
#include "platform/Screensaver.h"
#include "platform/System.h"
#include "platform/Window.h"

namespace {

veltany::platform::WindowShape Shape(const veltany::Options& o) {
    return {o.scale, o.fullscreen, veltany::platform::HostWindowFor(o.windowId, o.root), o.screensaver};
}

// Started by the desktop as its screensaver: its own settings, full screen or in the preview.
veltany::Options ScreensaverOptions(const veltany::platform::ScreensaverStart& start) {
    const veltany::platform::ScreensaverSettings settings = veltany::platform::LoadScreensaverSettings();
    veltany::Options o;
    // Set for the full-screen start alone. The action keeps its default, Run, so main goes
    // straight on to the animation.
    o.screensaver = start.kind == veltany::platform::ScreensaverStart::Kind::FullScreen;
    o.windowId = start.window;
    o.period = settings.period;
    o.mode = settings.mode;
    o.text = settings.text;
    return o;
}

// The options as the platform gives them: a page's address, or the command line.
veltany::Options Parsed(int argc, char** argv) {
    const veltany::platform::HelpWords& help = veltany::platform::Help;
    return help.address ? veltany::ParseAddress(argc, argv, help.rootWindow)
                        : veltany::ParseCommandLine(argc, argv, help.rootWindow, help.helpWord);
}

// What options that run nothing say instead (the help, the version, what was wrong), and the
// status they end with; -1 for options that run.
int Told(const veltany::Options& options) {
    const veltany::platform::HelpWords& help = veltany::platform::Help;
    switch (options.action) {
        case veltany::Options::Action::Help:
            veltany::platform::TellTheUser(veltany::Usage({help.rootWindow, help.windowId, help.footing}), false);
            return 0;
        case veltany::Options::Action::Version: veltany::platform::TellTheUser("veltany " VELTANY_VERSION "\n", false); return 0;
        case veltany::Options::Action::Error:
            veltany::platform::TellTheUser("veltany: " + options.error + "\n" + help.whereTheHelpIs + "\n", true);
            return 2;
        case veltany::Options::Action::Run: break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    using Kind = veltany::platform::ScreensaverStart::Kind;
    const veltany::platform::ScreensaverStart saver =
        veltany::platform::ScreensaverStartOf(argc, argv, VELTANY_SCREENSAVER_FILE != 0);
    if (saver.kind == Kind::Settings) return veltany::platform::RunScreensaverSettings(saver.window);
    if (saver.kind == Kind::Nothing) return 0;
    if (saver.kind == Kind::Refused) {
        veltany::platform::TellTheUser("veltany: " + saver.why + "\n", true);
        return 2;
    }
    const veltany::Options options = saver.kind == Kind::None ? Parsed(argc, argv) : ScreensaverOptions(saver);
    if (const int status = Told(options); status >= 0) return status;
    veltany::SetRandSeed(veltany::platform::StartupSeed());
    bool running = false;
    try {
        veltany::platform::Application application;
        veltany::TForm1 form(application, Shape(options), {options.period, options.mode});
        form.DXDraw1.DrawText(options.text);
        application.SetFrameClock(form.DXTimer1);
        application.AddTimer(form.Timer1);
        application.OnTerminate = [&form] { form.FormTerminate(); };
        application.OnSessionEnding = [&form] { return form.FormSessionEnding(); };
        veltany::platform::OfferStateDump([&form] { return veltany::StateDump(form.State()); });
        // A screen locker's reset: the swarm starts afresh, as a new start would.
        if (!form.WritesSettings()) application.OnReset = [&form] { form.FormCreate(); };
        // The page's address edited: its options taken as a new start would take them.
        application.OnStartAgain = [&form](int count, char** words) -> std::optional<veltany::platform::WindowShape> {
            const veltany::Options again = Parsed(count, words);
            if (Told(again) >= 0) return std::nullopt;
            veltany::SetRandSeed(veltany::platform::StartupSeed());
            form.StartAgain({again.period, again.mode});
            form.DXDraw1.DrawText(again.text);
            return Shape(again);
        };
        running = true;
        return application.Run(form.Form1, form.Reports);
    } catch (const std::exception& e) {
        // Once the loop runs, a failure that escapes it is no failure to start.
        const auto* caused = dynamic_cast<const veltany::platform::CausedError*>(&e);
        veltany::platform::TellTheUser(std::string(running ? "Veltany stopped: " : "Veltany cannot start: ") + e.what() +
                                           (caused ? " (" + caused->Cause() + ")" : "") + "\n",
                                       true);
        return 1;
    }
}
