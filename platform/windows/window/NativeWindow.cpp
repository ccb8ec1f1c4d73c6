#include "platform/windows/window/NativeWindow.h"

#include <commctrl.h>

#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/windows/os/Text.h"

namespace veltany::platform {

namespace {

constexpr const wchar_t* ClassName = L"TForm1";

// The window's own hint: shown once the pointer has rested half a second, for two and a half.
constexpr int HintPause = 500;
constexpr int HintShown = 2500;

void RegisterOnce(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.style = CS_DBLCLKS;
        c.lpfnWndProc = procedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(1));
        if (!c.hIcon) c.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        c.lpszClassName = ClassName;
        return RegisterClassExW(&c) != 0;
    }();
    if (!registered) throw std::runtime_error("Form not found");
}

}  // namespace

Window::Window(const std::string& caption, int clientWidth, int clientHeight, WindowShape shape)
    : drawsIntoAHost_(shape.host != 0),
      native_(std::make_unique<NativeWindow>(*this, caption, clientWidth, clientHeight, shape)) {}

Window::~Window() = default;

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : owner_(owner), host_(reinterpret_cast<HWND>(shape.host)), width_(clientWidth), height_(clientHeight) {
    RegisterOnce(&NativeWindow::Procedure);
    if (host_) {
        if (!IsWindow(host_)) throw std::runtime_error("there is no window " + std::to_string(shape.host));
        RECT area{};
        GetClientRect(host_, &area);
        hwnd_ = CreateWindowExW(0, ClassName, L"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, area.right, area.bottom,
                                host_, nullptr, GetModuleHandleW(nullptr), this);
        active_ = true;
    } else if (shape.screensaver) {
        // Every monitor, above every other window.
        screensaver_ = true;
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ClassName, Wide(caption).c_str(), WS_POPUP,
                                GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
                                nullptr, GetModuleHandleW(nullptr), this);
    } else if (shape.fullscreen) {
        // The primary monitor, as the desktop's full-screen windows take it; Escape gives the window back.
        fullscreen_ = true;
        hwnd_ = CreateWindowExW(0, ClassName, Wide(caption).c_str(), WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    } else {
        // The frame around a client area of the surface's size, where the system puts new windows;
        // a scale the screen cannot hold gives way to the largest that it can.
        const DWORD style = WS_OVERLAPPEDWINDOW;
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const int fits = std::max<int>(1, std::min<int>((work.right - work.left) / clientWidth,
                                                        (work.bottom - work.top) / clientHeight));
        scale_ = std::min(shape.scale, fits);
        if (scale_ < shape.scale) {
            std::fprintf(stderr, "veltany: --scale %d does not fit the %ld x %ld screen: --scale %d instead\n",
                         shape.scale, work.right - work.left, work.bottom - work.top, scale_);
        }
        RECT frame{0, 0, clientWidth * scale_, clientHeight * scale_};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        hwnd_ = CreateWindowExW(0, ClassName, Wide(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), this);
    }
    if (!hwnd_) throw std::runtime_error("Form not found");
}

NativeWindow::~NativeWindow() {
    if (hint_) DestroyWindow(hint_);
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

// The hint is a tooltip of the whole window, with the system's own timing set to the hint's.
void NativeWindow::MakeHint() {
    if (host_ || screensaver_ || owner_.Hint.Text.empty()) return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    hint_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!hint_) return;
    hintText_ = Wide(owner_.Hint.Text);
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = hintText_.data();
    SendMessageW(hint_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(hint_, TTM_SETDELAYTIME, TTDT_INITIAL, HintPause);
    SendMessageW(hint_, TTM_SETDELAYTIME, TTDT_AUTOPOP, HintShown);
}

void NativeWindow::Show() {
    if (OnShow) OnShow();
    MakeHint();
    if (screensaver_) {
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        ShowCursor(FALSE);
    } else if (!host_) {
        ShowWindow(hwnd_, fullscreen_ ? SW_SHOW : SW_SHOWDEFAULT);
    }
    UpdateWindow(hwnd_);
    if (OnShown) OnShown();
}

void NativeWindow::Paint() {
    if (HDC dc = GetDC(hwnd_)) {
        if (OnPaint) OnPaint(dc);
        ReleaseDC(hwnd_, dc);
    }
}

void NativeWindow::Run(const std::function<void()>& handler) {
    if (Guard) Guard(handler);
    else handler();
}

// Shift and Alt as the keyboard state has them for the message being handled.
namespace {
control::Modifiers Held() {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    return {(keys[VK_SHIFT] & 0x80) != 0, (keys[VK_MENU] & 0x80) != 0};
}
}  // namespace

// Escape leaves full screen for the ordinary window; the key still goes on to the owner.
void NativeWindow::LeaveFullscreen() {
    fullscreen_ = false;
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    RECT frame{0, 0, width_, height_};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void NativeWindow::KeyDown(WPARAM key) {
    if (fullscreen_ && key == VK_ESCAPE) LeaveFullscreen();
    const control::Modifiers held = Held();
    // Tab and Shift+Tab belong to the window's own dialog keys and reach no handler.
    if (key == VK_TAB && !held.alt && (GetKeyState(VK_CONTROL) & 0x8000) == 0) return;
    if (owner_.OnKeyDown) Run([&] { owner_.OnKeyDown(static_cast<int>(key), held); });
}

// A notch is 120 units; finer wheels and touchpads send parts of one, which add up.
void NativeWindow::Wheel(WPARAM wParam) {
    const control::Modifiers held = Held();
    const float notches = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
    for (int n = wheel_.Add(notches); n != 0; n += n > 0 ? -1 : 1) {
        if (n > 0 && owner_.OnMouseWheelUp) Run([&] { owner_.OnMouseWheelUp(held); });
        if (n < 0 && owner_.OnMouseWheelDown) Run([&] { owner_.OnMouseWheelDown(held); });
    }
}

LRESULT CALLBACK NativeWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->Receive(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

// The screensaver ends on a key, a click, the pointer moved more than a few pixels, or another
// window taking the focus: the user is back.
bool NativeWindow::EndsTheScreensaver(UINT message, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
            return true;
        case WM_ACTIVATEAPP:
            return false;  // handled below: the focus may go to a window of ours meanwhile
        case WM_MOUSEMOVE: {
            const POINT now{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (firstPointer_.x < 0) {
                firstPointer_ = now;
                return false;
            }
            return std::abs(now.x - firstPointer_.x) > 4 || std::abs(now.y - firstPointer_.y) > 4;
        }
        default:
            return false;
    }
}

LRESULT NativeWindow::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    if (screensaver_) {
        if (EndsTheScreensaver(message, lParam)) {
            PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            return 0;
        }
        if (message == WM_ACTIVATEAPP && !wParam) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        if (message == WM_SETCURSOR) {
            SetCursor(nullptr);
            return TRUE;
        }
        if (message == WM_SYSCOMMAND && ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)) {
            return 0;  // already the screensaver
        }
    }
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            if (OnPaint) Run([&] { OnPaint(dc); });
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the picture covers what it covers; the rest is painted with it
        case WM_KEYDOWN:
            KeyDown(wParam);
            return 0;
        case WM_SYSKEYDOWN:
            KeyDown(wParam);
            break;  // Alt+F4 and the system menu still work
        case WM_MOUSEWHEEL:
            Wheel(wParam);
            return 0;
        case WM_ACTIVATEAPP:
            active_ = wParam != 0;
            return 0;
        case WM_EXITSIZEMOVE:
            if (OnMoveOrSizeEnded) Run(OnMoveOrSizeEnded);
            return 0;
        case WM_TIMER:
            if (OnTimer) OnTimer(wParam);
            return 0;
        case WM_CLOSE:
            Run([&] {
                if (!owner_.OnClose || owner_.OnClose()) DestroyWindow(hwnd_);
            });
            return 0;
        case WM_ENDSESSION:
            if (wParam && OnEndSession) OnEndSession();
            return 0;
        case WM_DESTROY:
            closed_ = true;
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// Another program's window is named by its handle, as the system's screensaver preview gives it.
std::uintptr_t HostWindowFor(std::uintptr_t named, bool root) {
    if (root && !named) throw std::runtime_error("no root window");
    return named;
}

}  // namespace veltany::platform
