// The loop passes every call on to the platform's own part. Written once, and included by each
// platform's loop/NativeLoop.cpp, where that part is a complete type (platform/Platform.h).
static_assert(PlatformLoop<NativeLoop, NativeWindow>, "the platform's loop is not what platform/Platform.h lists");

Application::Application() : native_(std::make_unique<NativeLoop>(*this)) {}
Application::~Application() = default;
void Application::SetFrameClock(components::FrameClock& clock) { native_->SetFrameClock(clock); }
void Application::AddTimer(components::WindowTimer& timer) { native_->AddTimer(timer); }
int Application::Run(Window& mainWindow, ErrorReports& reports) { return native_->Run(mainWindow.Native(), reports); }
int Application::RunModal(const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    return native_->RunModal(title, message, buttons);
}
