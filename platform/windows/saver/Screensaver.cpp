#include "platform/Screensaver.h"

#include "platform/windows/os/Windows.h"

#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/windows/os/Text.h"
#include "platform/windows/saver/SettingsDialog.h"

namespace veltany::platform {

namespace {

constexpr const wchar_t* SettingsKey = L"Software\\Veltany\\Screensaver";

// The choices of XScreenSaver's dialog (desktop/veltany.xml), in its order; -1 keeps the saved value.
struct Choice {
    const wchar_t* label;
    int value;
};
constexpr Choice Periods[] = {{L"Automatic mode change as saved", -1}, {L"No automatic mode change", 0},
                              {L"A new mode every 10 seconds", 10},    {L"A new mode every 30 seconds", 30},
                              {L"A new mode every minute", 60},        {L"A new mode every 5 minutes", 300}};
constexpr Choice Modes[] = {{L"Start in the saved mode", -1}, {L"Start in mode 0", 0}, {L"Start in mode 1", 1},
                            {L"Start in mode 2", 2},          {L"Start in mode 3", 3}, {L"Start in mode 4", 4}};

bool EndsWith(const std::wstring& text, const wchar_t* tail) {
    const std::size_t n = std::wcslen(tail);
    return text.size() >= n && _wcsicmp(text.c_str() + text.size() - n, tail) == 0;
}

// A window handle as Windows writes it on the command line: decimal.
std::uintptr_t HandleOf(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? static_cast<std::uintptr_t>(value) : 0;
}

std::optional<int> ReadValue(HKEY key, const wchar_t* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void WriteValue(HKEY key, const wchar_t* name, std::optional<int> value) {
    if (!value) {
        RegDeleteValueW(key, name);
        return;
    }
    const DWORD v = static_cast<DWORD>(*value);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

template <std::size_t N>
void Fill(HWND dialog, int id, const Choice (&choices)[N], std::optional<int> current) {
    const HWND box = GetDlgItem(dialog, id);
    int selected = 0;
    for (std::size_t i = 0; i < N; ++i) {
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choices[i].label));
        if (current && choices[i].value == *current) selected = static_cast<int>(i);
    }
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

template <std::size_t N>
std::optional<int> Chosen(HWND dialog, int id, const Choice (&choices)[N]) {
    const LRESULT i = SendMessageW(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0);
    if (i < 0 || static_cast<std::size_t>(i) >= N || choices[i].value < 0) return std::nullopt;
    return choices[i].value;
}

INT_PTR CALLBACK SettingsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            const ScreensaverSettings now = LoadScreensaverSettings();
            Fill(dialog, IDC_PERIOD, Periods, now.period);
            Fill(dialog, IDC_MODE, Modes, now.mode);
            CheckDlgButton(dialog, IDC_TEXT, now.text ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                HKEY key = nullptr;
                if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                    nullptr) == ERROR_SUCCESS) {
                    WriteValue(key, L"Period", Chosen(dialog, IDC_PERIOD, Periods));
                    WriteValue(key, L"Mode", Chosen(dialog, IDC_MODE, Modes));
                    WriteValue(key, L"Text", IsDlgButtonChecked(dialog, IDC_TEXT) == BST_CHECKED ? 1 : 0);
                    RegCloseKey(key);
                }
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

// /s, /p HWND (or /p:HWND), /c[:HWND], in either case and with - for /; a screensaver file with
// no argument is asked for its settings, as Windows does when it is opened.
ScreensaverStart ScreensaverStartOf(int argc, char** argv) {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const bool saverFile = EndsWith(path, L".scr");
    if (argc < 2) return {saverFile ? ScreensaverStart::Kind::Settings : ScreensaverStart::Kind::None, 0};
    const std::string word = argv[1];
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-') || (word.size() > 2 && word[2] != ':')) return {};
    const char* rest = word.size() > 3 ? word.c_str() + 3 : argc > 2 ? argv[2] : nullptr;
    switch (word[1] | 0x20) {
        case 's': return {ScreensaverStart::Kind::FullScreen, 0};
        case 'p': return {ScreensaverStart::Kind::Preview, HandleOf(rest)};
        case 'c': return {ScreensaverStart::Kind::Settings, HandleOf(rest)};
        default: return {};
    }
}

ScreensaverSettings LoadScreensaverSettings() {
    ScreensaverSettings s;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return s;
    s.period = ReadValue(key, L"Period");
    s.mode = ReadValue(key, L"Mode");
    if (s.mode && (*s.mode < 0 || *s.mode > 4)) s.mode.reset();
    if (s.period && *s.period < 0) s.period.reset();
    s.text = ReadValue(key, L"Text").value_or(1) != 0;
    RegCloseKey(key);
    return s;
}

int RunScreensaverSettings(std::uintptr_t parent) {
    HWND owner = reinterpret_cast<HWND>(parent);
    if (owner && !IsWindow(owner)) owner = nullptr;
    const INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SCREENSAVER_SETTINGS),
                                           owner, SettingsProcedure, 0);
    return answer == -1 ? 1 : 0;
}

}  // namespace veltany::platform
