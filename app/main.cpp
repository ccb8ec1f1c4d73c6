#include <exception>
#include <string>

#include "animation/Random.h"
#include "app/CommandLine.h"
#include "app/TForm1.h"
#include "platform/Application.h"
#include "platform/System.h"
#include "platform/Window.h"

namespace {

veltany::platform::WindowShape Shape(const veltany::Options& o) {
    return {o.scale, o.fullscreen, veltany::platform::HostWindowFor(o.windowId, o.root)};
}

}  // namespace

int main(int argc, char** argv) {
    const veltany::Options options = veltany::ParseCommandLine(argc, argv);
    switch (options.action) {
        case veltany::Options::Action::Help: veltany::platform::TellTheUser(veltany::Usage(), false); return 0;
        case veltany::Options::Action::Version: veltany::platform::TellTheUser("veltany " VELTANY_VERSION "\n", false); return 0;
        case veltany::Options::Action::Error:
            veltany::platform::TellTheUser("veltany: " + options.error + "\n" + veltany::Usage(), true);
            return 2;
        case veltany::Options::Action::Run: break;
    }
    veltany::SetRandSeed(veltany::platform::StartupSeed());
    try {
        veltany::platform::Application application;
        veltany::TForm1 form(application, Shape(options), {options.period, options.mode});
        form.DXDraw1.DrawText(options.text);
        application.SetFrameClock(form.DXTimer1);
        application.AddTimer(form.Timer1);
        application.OnTerminate = [&form] { form.FormTerminate(); };
        // A screen locker's reset: the swarm starts afresh, as a new start would.
        if (!form.WritesSettings()) application.OnReset = [&form] { form.FormCreate(); };
        return application.Run(form.Form1, form.Reports);
    } catch (const std::exception& e) {
        veltany::platform::TellTheUser(std::string("Veltany cannot start: ") + e.what() + "\n", true);
        return 1;
    }
}
