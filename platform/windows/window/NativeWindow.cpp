#include "platform/windows/window/NativeWindow.h"

#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/ErrorReports.h"
#include "platform/Clock.h"
#include "platform/shared/WindowRules.h"
#include "platform/shared/PictureFit.h"
#include "platform/windows/os/Text.h"

namespace veltany::platform {

namespace {

constexpr const wchar_t* ClassName = L"TForm1";
constexpr const wchar_t* HintClassName = L"VeltanyHint";

// The hint's timer, under an id of its own beside the loop's; its text this far inside its box.
constexpr UINT_PTR HintTimer = 0x4854;
constexpr int HintPadding = components::HoverHint::Padding;

// The hint: a small box of the system's tooltip colours with the hint's text.
LRESULT CALLBACK HintProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT area{};
        GetClientRect(hwnd, &area);
        FillRect(dc, &area, GetSysColorBrush(COLOR_INFOBK));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        wchar_t text[256] = L"";
        const int n = GetWindowTextW(hwnd, text, 256);
        TextOutW(dc, HintPadding, HintPadding, text, n);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterOnce(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.style = CS_DBLCLKS | CS_OWNDC;  // its own DC: a frame takes it without asking the system for one
        c.lpfnWndProc = procedure;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(1));
        if (!c.hIcon) c.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        c.lpszClassName = ClassName;
        WNDCLASSEXW hint{};
        hint.cbSize = sizeof hint;
        hint.style = CS_SAVEBITS;
        hint.lpfnWndProc = HintProcedure;
        hint.hInstance = c.hInstance;
        hint.hCursor = c.hCursor;
        hint.lpszClassName = HintClassName;
        return RegisterClassExW(&c) != 0 && RegisterClassExW(&hint) != 0;
    }();
    if (!registered) throw CausedError("Form not found", LastErrorOf("RegisterClassExW"));
}

}  // namespace

#include "platform/shared/Window.inl"

NativeWindow::NativeWindow(Window& owner, const std::string& caption, int clientWidth, int clientHeight,
                           WindowShape shape)
    : NativeWindowPart(owner), host_(reinterpret_cast<HWND>(shape.host)), width_(clientWidth), height_(clientHeight) {
    RegisterOnce(&NativeWindow::Procedure);
    if (host_) {
        if (!IsWindow(host_)) throw std::runtime_error("there is no window " + std::to_string(shape.host));
        RECT area{};
        GetClientRect(host_, &area);
        hwnd_ = CreateWindowExW(0, ClassName, L"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, area.right, area.bottom,
                                host_, nullptr, GetModuleHandleW(nullptr), this);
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
        scale_ = ScaleThatFits(shape.scale, work.right - work.left, work.bottom - work.top);
        RECT frame{0, 0, clientWidth * scale_, clientHeight * scale_};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        hwnd_ = CreateWindowExW(0, ClassName, Wide(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), this);
    }
    if (!hwnd_) throw CausedError("Form not found", LastErrorOf("CreateWindowExW"));
}

NativeWindow::~NativeWindow() {
    if (hint_) DestroyWindow(hint_);
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

// The hint is a popup of our own, timed by the hint's rules (the system's tooltip keeps timings
// of its own, and shows nothing under Wine).
void NativeWindow::MakeHint() {
    if (host_ || screensaver_ || owner_.Hint.Text.empty()) return;
    hintText_ = Wide(owner_.Hint.Text);
    hint_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, HintClassName, hintText_.c_str(),
                            WS_POPUP | WS_BORDER, 0, 0, 1, 1, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The pointer's first move over the window is its entering: the system tells no enter, but
// reports the leaving it is asked to.
void NativeWindow::PointerMoved(LPARAM lParam) {
    if (!hint_) return;
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    if (!tracking_) {
        TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, hwnd_, 0};
        tracking_ = TrackMouseEvent(&leave) != 0;
        if (tracking_) return Do(rules_.PointerEntered(Milliseconds(), x, y));
    }
    Do(rules_.PointerMoved(Milliseconds(), x, y));
}

// One timer for the hint's next change, set again after each.
void NativeWindow::ScheduleHint() {
    const uint32_t wait = rules_.MsUntilChange(Milliseconds());
    if (wait == UINT32_MAX) KillTimer(hwnd_, HintTimer);
    else SetTimer(hwnd_, HintTimer, std::max<uint32_t>(wait, USER_TIMER_MINIMUM), nullptr);
}

// The hint's box placed by the window's rule, on the monitor the pointer is on.
void NativeWindow::ShowHint(bool shown) {
    if (!hint_) return;
    if (!shown) {
        ShowWindow(hint_, SW_HIDE);
        return;
    }
    HDC dc = GetDC(hint_);
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE text{};
    GetTextExtentPoint32W(dc, hintText_.c_str(), static_cast<int>(hintText_.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(hint_, dc);
    POINT at{owner_.Hint.X(), owner_.Hint.Y()};
    ClientToScreen(hwnd_, &at);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& m = monitor.rcMonitor;
    const Area box = HintBox(at.x, at.y, text.cx + 2 * HintPadding + 2, text.cy + 2 * HintPadding + 2,
                             {m.left, m.top, m.right - m.left, m.bottom - m.top});
    SetWindowPos(hint_, HWND_TOPMOST, box.x, box.y, box.width, box.height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hint_, nullptr, TRUE);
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
        Painted(dc);
        ReleaseDC(hwnd_, dc);
    }
}

// The picture shown again on the device context of this paint.
void NativeWindow::Painted(HDC dc) {
    paintingDc_ = dc;
    if (OnPaint) OnPaint();
    paintingDc_ = nullptr;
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

// Full screen left for the ordinary window, as the rules ask at Escape.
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

// A key's virtual-key code is the rules' own; Shift, Alt and Ctrl as the keyboard state has them
// for the message being handled.
void NativeWindow::Pressed(WPARAM key) {
    const control::Modifiers held = Held();
    if (held.alt && (key == VK_UP || key == VK_DOWN)) altCommand_ = true;
    const KeyDown k{static_cast<int>(key), held.shift, held.alt, (GetKeyState(VK_CONTROL) & 0x8000) != 0};
    Run([&] { Do(rules_.Key(k, fullscreen_)); });
}

// The wheel's turn in the system's unit, 120 a notch.
void NativeWindow::Wheel(WPARAM wParam) {
    const control::Modifiers held = Held();
    if (held.alt) altCommand_ = true;
    const WheelTurn turn{static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)), WheelUnit::Value120, held.shift, held.alt};
    Run([&] { Do(rules_.Wheel(turn)); });
}

// What the rules ask, as Win32 does it.
void NativeWindow::Do(const Reaction& r) {
    if (r.leaveFullscreen) LeaveFullscreen();
    if (r.hintChanged) ShowHint(owner_.Hint.Visible());
    ScheduleHint();  // any event may start, put off or end the hint's wait
    if (r.close) DestroyWindow(hwnd_);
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
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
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
            Run([&] { Painted(dc); });
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the picture covers what it covers; the rest is painted with it
        case WM_KEYDOWN:
            Pressed(wParam);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_MENU && !(lParam & (1 << 30))) altCommand_ = false;  // a new press of Alt
            Pressed(wParam);
            break;  // Alt+F4 and the system menu still work
        case WM_SYSCOMMAND:
            // Releasing Alt after Alt with the wheel or an arrow (our own commands) is no request
            // for the menu; a lone press and release still is.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0 && altCommand_) {
                altCommand_ = false;
                return 0;
            }
            break;
        case WM_MOUSEWHEEL:
            Wheel(wParam);
            return 0;
        case WM_ACTIVATEAPP:
            rules_.Focused(wParam != 0);
            return 0;
        case WM_DISPLAYCHANGE:
            InvalidateRect(hwnd_, nullptr, FALSE);  // monitors come and go: the picture is placed afresh
            break;
        case WM_EXITSIZEMOVE:
            if (OnMoveOrSizeEnded) Run(OnMoveOrSizeEnded);
            return 0;
        case WM_TIMER:
            if (wParam == HintTimer) {
                Do(rules_.Tick(Milliseconds()));
            } else if (OnTimer) {
                FollowHost();
                OnTimer(wParam);
            }
            return 0;
        case WM_MOUSEMOVE:
            PointerMoved(lParam);
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            Do(rules_.PointerLeft());
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            Do(rules_.Click());
            return 0;
        case WM_CLOSE:
            Run([&] { Do(rules_.CloseAsked()); });
            return 0;
        case WM_QUERYENDSESSION: {
            const std::string why = OnSessionEnding ? OnSessionEnding() : std::string();
            if (why.empty()) return TRUE;
            ShutdownBlockReasonCreate(hwnd_, Wide(why).c_str());
            PostMessageW(hwnd_, WM_CLOSE, 0, 0);
            return FALSE;
        }
        case WM_ENDSESSION:
            ShutdownBlockReasonDestroy(hwnd_);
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

// A child of another program's window keeps its size (the system's preview may be resized); the
// system tells a child nothing of it, so it is looked at with each of the loop's timers.
void NativeWindow::FollowHost() {
    if (!host_) return;
    RECT host{}, mine{};
    if (!GetClientRect(host_, &host) || !GetClientRect(hwnd_, &mine)) return;
    if (host.right != mine.right || host.bottom != mine.bottom) {
        SetWindowPos(hwnd_, nullptr, 0, 0, host.right, host.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
}

// Another program's window is named by its handle, as the system's screensaver preview gives it.
std::uintptr_t HostWindowFor(std::uintptr_t named, bool root) {
    if (root && !named) throw std::runtime_error("no root window");
    return named;
}

}  // namespace veltany::platform
