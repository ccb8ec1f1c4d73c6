#include <cstdio>
#include <exception>

#include "animation/Random.h"
#include "app/CommandLine.h"
#include "app/TForm1.h"
#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/StartupSeed.h"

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
        veltany::platform::RequireVisibleDisplay();
        veltany::TForm1 form;
        application.SetFrameClock(form.DXTimer1);
        application.AddTimer(form.Timer1);
        application.OnTerminate = [&form] { form.FormTerminate(); };
        veltany::platform::OnDisplayConnectionLost([&form] { form.FormTerminate(); });
        return application.Run(form.Form1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Veltany cannot start: %s\n", e.what());
        return 1;
    }
}
