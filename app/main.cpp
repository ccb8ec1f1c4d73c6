#include <cstdio>
#include <exception>

#include "animation/Random.h"
#include "app/TForm1.h"
#include "platform/Application.h"
#include "platform/StartupSeed.h"

int main(int, char**) {
    veltany::SetRandSeed(veltany::platform::StartupSeed());
    try {
        veltany::platform::Application application;
        veltany::TForm1 form;
        application.Add(form.DXTimer1);
        application.Add(form.Timer1);
        application.OnTerminateSignal = [&form] { form.FormTerminate(); };
        return application.Run(form.Form1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Veltany cannot start: %s\n", e.what());
        return 1;
    }
}
