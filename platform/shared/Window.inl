// The window passes its making on to the platform's own part. Written once, and included by each
// platform's window/NativeWindow.cpp, where that part is a complete type (platform/Platform.h).
static_assert(PlatformWindow<NativeWindow>, "the platform's window is not what platform/Platform.h lists");

Window::Window(const std::string& caption, int clientWidth, int clientHeight, WindowShape shape)
    : drawsIntoAHost_(shape.host != 0),
      native_(std::make_unique<NativeWindow>(*this, caption, clientWidth, clientHeight, shape)) {}

Window::~Window() = default;
