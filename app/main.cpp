#include <cstdio>
#include <exception>

#include "animation/Random.h"
#include "app/TForm1.h"
#include "platform/Application.h"
#include "platform/Display.h"
#include "platform/StartupSeed.h"

int main(int, char**) {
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
