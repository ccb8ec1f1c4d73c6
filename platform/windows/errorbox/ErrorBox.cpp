#include "platform/windows/errorbox/ErrorBox.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/ErrorReports.h"
#include "platform/windows/os/Text.h"

namespace veltany::platform {

namespace {

// The system's task dialog sizes its buttons to their labels; it comes with version 6 of the
// common controls, which the program's manifest asks for.
using TaskDialogFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);
TaskDialogFunction TaskDialogOfTheSystem() {
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    return controls ? reinterpret_cast<TaskDialogFunction>(
                          reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")))
                    : nullptr;
}

// A box centred on a window near the screen's edge would hang off it: moved into the work area of
// the window's monitor, as much of it as fits (its title bar first).
void KeepInWorkArea(HWND box, HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT now{};
    if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : box, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !GetWindowRect(box, &now)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    const LONG width = now.right - now.left, height = now.bottom - now.top;
    const LONG x = std::max(work.left, std::min(now.left, work.right - width));
    const LONG y = std::max(work.top, std::min(now.top, work.bottom - height));
    if (x != now.left || y != now.top) SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT CALLBACK TaskDialogPlaced(HWND box, UINT notification, WPARAM, LPARAM, LONG_PTR owner) {
    if (notification == TDN_CREATED) KeepInWorkArea(box, reinterpret_cast<HWND>(owner));
    return S_OK;
}

// The plain box is placed by the system before it shows: moved as it is activated.
thread_local HHOOK placing = nullptr;
thread_local HWND placingOwner = nullptr;
LRESULT CALLBACK PlainBoxPlaced(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) KeepInWorkArea(reinterpret_cast<HWND>(wParam), placingOwner);
    return CallNextHookEx(placing, code, wParam, lParam);
}

int PlainBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
    placingOwner = owner;
    placing = SetWindowsHookExW(WH_CBT, PlainBoxPlaced, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, text.c_str(), title.c_str(), type);
    if (placing) UnhookWindowsHookEx(placing);
    placing = nullptr;
    return answer;
}

// The button chosen; -1 where the task dialog could not be shown. Escape, Alt+F4 and the close
// button answer as a dialog's cancel does: the first button ("OK", the window stays); leaving
// without saving takes the button that says so.
int AskInTaskDialog(HWND owner, const std::wstring& title, const std::wstring& message,
                    const std::vector<std::wstring>& buttons) {
    static const TaskDialogFunction show = TaskDialogOfTheSystem();
    if (!show) return -1;
    // The first button is the dialog's cancel too, so that every way of cancelling gives it.
    std::vector<TASKDIALOG_BUTTON> choices;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        choices.push_back({i == 0 ? IDCANCEL : static_cast<int>(100 + i), buttons[i].c_str()});
    }
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW | TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = message.c_str();
    config.cButtons = static_cast<UINT>(choices.size());
    config.pButtons = choices.data();
    config.nDefaultButton = IDCANCEL;
    config.pfCallback = TaskDialogPlaced;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(owner);
    int chosen = 0;
    if (FAILED(show(&config, &chosen, nullptr, nullptr))) return -1;
    if (chosen == IDCANCEL) return 0;
    return chosen < 100 ? -1 : chosen - 100;
}

}  // namespace

int AskInABox(HWND owner, const std::string& title, const std::string& message, const std::vector<std::string>& buttons) {
    std::vector<std::wstring> labels;
    for (const std::string& b : buttons) labels.push_back(Wide(b));
    const std::wstring caption = Wide(title), text = Wide(message);
    if (const int chosen = AskInTaskDialog(owner, caption, text, labels); chosen >= 0) return chosen;
    // Without the task dialog, the plain box asks with its own buttons.
    if (buttons.size() > 1) {
        const std::wstring question = text + L"\n\n" + labels[1] + L"?";
        const int answer = PlainBox(owner, question, caption, MB_YESNO | MB_ICONERROR);
        if (answer == 0) throw std::runtime_error(LastErrorOf("MessageBoxW"));
        return answer == IDYES ? 1 : 0;
    }
    if (!PlainBox(owner, text, caption, MB_OK | MB_ICONERROR)) throw std::runtime_error(LastErrorOf("MessageBoxW"));
    return 0;
}

}  // namespace veltany::platform
