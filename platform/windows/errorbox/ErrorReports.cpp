#include "platform/ErrorReports.h"

#include "platform/windows/os/Windows.h"

#include <algorithm>
#include <cstdio>

#include "platform/Window.h"
#include "platform/windows/os/Text.h"
#include "platform/windows/window/NativeWindow.h"

namespace veltany::platform {

namespace {

std::string WithFullStop(const std::string& message) {
    return !message.empty() && message.back() == '.' ? message : message + ".";
}

// The system's box has fixed button labels: the box about to show gets ours, a button widened to
// its text. With two buttons it is a yes-or-no box, which Escape does not answer: leaving without
// saving takes the button that says so.
thread_local std::vector<std::wstring>* labels = nullptr;
thread_local HHOOK hook = nullptr;

LRESULT CALLBACK Relabel(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && labels) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        const int ids[] = {labels->size() > 1 ? IDYES : IDOK, IDNO};
        for (std::size_t i = 0; i < labels->size() && i < 2; ++i) {
            const HWND button = GetDlgItem(box, ids[i]);
            if (!button) continue;
            SetWindowTextW(button, (*labels)[i].c_str());
            RECT r{};
            GetWindowRect(button, &r);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
            HDC dc = GetDC(button);
            const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
            SIZE text{};
            GetTextExtentPoint32W(dc, (*labels)[i].c_str(), static_cast<int>((*labels)[i].size()), &text);
            SelectObject(dc, old);
            ReleaseDC(button, dc);
            const int width = std::max<int>(r.right - r.left, text.cx + 24);
            if (width > r.right - r.left) {
                RECT frame{};
                GetWindowRect(box, &frame);
                SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left + width - (r.right - r.left),
                             frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
                MoveWindow(button, r.left, r.top, width, r.bottom - r.top, TRUE);
            }
        }
        labels = nullptr;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

// The button chosen, or -2 when no box could be made. The box runs the system's own loop: the
// window timers go on meanwhile, no frame is drawn.
int ErrorReports::Ask(const std::string& message, std::vector<std::string> buttons) {
    NativeWindow& window = main_.Native();
    if (!window.Handle() || main_.DrawsIntoAHostWindow()) return -2;  // over a host's window no box may wait
    std::vector<std::wstring> wide;
    for (const std::string& b : buttons) wide.push_back(Wide(b));
    labels = &wide;
    hook = SetWindowsHookExW(WH_CBT, Relabel, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(window.Handle(), Wide(WithFullStop(message)).c_str(), Wide(ApplicationTitle).c_str(),
                                   MB_ICONERROR | (buttons.size() > 1 ? MB_YESNO : MB_OK));
    if (hook) UnhookWindowsHookEx(hook);
    hook = nullptr;
    labels = nullptr;
    if (answer == 0) return -2;
    return answer == IDNO ? 1 : 0;
}

void ReportOnStandardError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ApplicationTitle, WithFullStop(message).c_str());
    std::fflush(stderr);
}

void ErrorReports::Show(const std::string& message) {
    if (Ask(message, {"OK"}) == -2) ReportOnStandardError(message);
}

bool ErrorReports::ShowWithEscape(const std::string& message, const char* stayLabel, const char* escapeLabel) {
    const int chosen = Ask(message, {stayLabel, escapeLabel});
    if (chosen == -2) ReportOnStandardError(message);
    return chosen == 1 || chosen == -2;
}

}  // namespace veltany::platform
