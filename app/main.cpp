#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "animation/Random.h"
#include "app/CommandLine.h"
#include "app/TForm1.h"
#include "platform/loop/Application.h"
#include "platform/os/StartupSeed.h"
#include "platform/x11/Display.h"

namespace {

// XScreenSaver names the window a hack draws into; without it, --root means the root window.
veltany::platform::WindowShape Shape(const veltany::Options& o) {
    veltany::platform::WindowShape shape;
    shape.scale = o.scale;
    shape.fullscreen = o.fullscreen;
    shape.host = o.windowId;  // named, it wins over --root: XScreenSaver's preview gives both
    if (o.root && !shape.host) {
        const char* named = std::getenv("XSCREENSAVER_WINDOW");
        shape.host = named ? veltany::ParseWindowId(named) : 0;
        if (!shape.host) shape.host = veltany::platform::RootWindowId();
        if (!shape.host) throw std::runtime_error("no root window");
    }
    return shape;
}

}  // namespace

int main(int argc, char** argv) {
    const veltany::Options options = veltany::ParseCommandLine(argc, argv);
    switch (options.action) {
        case veltany::Options::Action::Help: std::fputs(veltany::Usage().c_str(), stdout); return 0;
        case veltany::Options::Action::Version: std::puts("veltany " VELTANY_VERSION); return 0;
        case veltany::Options::Action::Error:
            std::fprintf(stderr, "veltany: %s\n%s", options.error.c_str(), veltany::Usage().c_str());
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
        std::fprintf(stderr, "Veltany cannot start: %s\n", e.what());
        return 1;
    }
}
