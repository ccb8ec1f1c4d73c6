/*
 * Reads a screensaver's command line into a kind of start, and keeps the period, the mode and the
 * text switch in the current user's registry. The settings dialog fills its controls from the
 * stored values, remembers how they stood, and on OK writes back what differs. A value missing
 * from the registry means "as saved": it reads as an empty optional, shows as the entry of value
 * -1, and choosing that entry deletes it again. The dialog shows stored numbers unchecked, while
 * the loader drops those out of range before a run uses them.
 */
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
    // Seconds in Periods, a mode number in Modes; 0 is a real choice in both, so "as saved" has to
    // be negative.
    int value;
};
// The -1 entry comes first because Fill leaves index 0 selected when nothing is stored.
constexpr Choice Periods[] = {{L"Automatic mode change as saved", -1}, {L"No automatic mode change", 0},
                              {L"A new mode every 10 seconds", 10},    {L"A new mode every 30 seconds", 30},
                              {L"A new mode every minute", 60},        {L"A new mode every 5 minutes", 300}};
constexpr Choice Modes[] = {{L"Start in the saved mode", -1}, {L"Start in mode 0", 0}, {L"Start in mode 1", 1},
                            {L"Start in mode 2", 2},          {L"Start in mode 3", 3}, {L"Start in mode 4", 4}};

// A window handle as Windows writes it on the command line: decimal, nothing after it.
std::uintptr_t HandleOf(const char* text) {
    // strtoull would accept leading blanks and a sign, so the first character must be a digit;
    // null and empty text give 0, which callers take as no window.
    if (!text || *text < '0' || *text > '9') return 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? static_cast<std::uintptr_t>(value) : 0;
}

// Empty when the value is absent, is not a REG_DWORD or does not fit four bytes. A DWORD above
// 0x7FFFFFFF comes back negative.
std::optional<int> ReadValue(HKEY key, const wchar_t* name) {
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// No value deletes the entry, so the next ReadValue finds nothing.
void WriteValue(HKEY key, const wchar_t* name, std::optional<int> value) {
    if (!value) {
        RegDeleteValueW(key, name);
        return;
    }
    const DWORD v = static_cast<DWORD>(*value);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

// Each entry keeps its value beside its label; a saved value the list does not name gets an entry
// of its own, so the dialog shows what OK will keep.
template <std::size_t N>
void Fill(HWND dialog, int id, const Choice (&choices)[N], std::optional<int> current, const wchar_t* otherLabel) {
    const HWND box = GetDlgItem(dialog, id);
    LRESULT selected = 0;
    auto add = [box, &selected, current](const std::wstring& label, int value) {
        const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(value));
        if (current && value == *current) selected = at;
    };
    // Nothing stored counts as listed, which also keeps the loop below from dereferencing an empty
    // optional.
    bool listed = !current;
    for (const Choice& choice : choices) {
        add(choice.label, choice.value);
        listed = listed || choice.value == *current;
    }
    // A stored period of 45 matches no entry, so "A new mode every 45 seconds" is added with 45 as
    // its data and selected.
    if (!listed) {
        wchar_t label[96];
        swprintf(label, 96, otherLabel, *current);
        add(label, *current);
    }
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

std::optional<int> ValueOf(HWND dialog, int id) {
    const HWND box = GetDlgItem(dialog, id);
    const LRESULT i = SendMessageW(box, CB_GETCURSEL, 0, 0);
    // No selection and the -1 entry both end as an empty optional, which WriteValue turns into a
    // deletion.
    if (i < 0) return std::nullopt;
    const auto value = static_cast<int>(SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (value < 0) return std::nullopt;
    return value;
}

// The dialog's entries as chosen: OK stores only those the user changed, and every other stored
// value stays as it was, whatever it is.
struct Choices {
    // Positions in the lists, not seconds or mode numbers; they can be compared because the lists
    // do not change once filled.
    LRESULT period, mode;
    bool text;
};
Choices Shown(HWND dialog) {
    return {SendDlgItemMessageW(dialog, IDC_PERIOD, CB_GETCURSEL, 0, 0),
            SendDlgItemMessageW(dialog, IDC_MODE, CB_GETCURSEL, 0, 0),
            IsDlgButtonChecked(dialog, IDC_TEXT) == BST_CHECKED};
}
Choices shown{};  // as the dialog opened (one dialog at a time)

INT_PTR CALLBACK SettingsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            // What is stored, as it is: a value the screensaver does not take (a mode of 9) shows as
            // itself too.
            HKEY key = nullptr;
            std::optional<int> period, mode;
            bool text = true;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
                period = ReadValue(key, L"Period");
                mode = ReadValue(key, L"Mode");
                // A missing text value counts as on, as it does in LoadScreensaverSettings.
                text = ReadValue(key, L"Text").value_or(1) != 0;
                RegCloseKey(key);
            }
            Fill(dialog, IDC_PERIOD, Periods, period, L"A new mode every %d seconds");
            Fill(dialog, IDC_MODE, Modes, mode, L"Start in mode %d");
            CheckDlgButton(dialog, IDC_TEXT, text ? BST_CHECKED : BST_UNCHECKED);
            // Must follow the filling of all three controls; taken earlier, untouched entries
            // would look changed and OK would write them.
            shown = Shown(dialog);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                HKEY key = nullptr;
                if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                    nullptr) == ERROR_SUCCESS) {
                    const Choices now = Shown(dialog);
                    // A stored mode of 9 left alone keeps its position, so it is not rewritten.
                    if (now.period != shown.period) WriteValue(key, L"Period", ValueOf(dialog, IDC_PERIOD));
                    if (now.mode != shown.mode) WriteValue(key, L"Mode", ValueOf(dialog, IDC_MODE));
                    if (now.text != shown.text) WriteValue(key, L"Text", now.text ? 1 : 0);
                    RegCloseKey(key);
                }
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            // Esc and the close box arrive here too; the registry is left untouched.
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

// /s, /p HWND (or /p:HWND), /c[:HWND], /a[:HWND], in either case and with - for /; no argument
// asks for the settings (as Windows' "Configure" does). /a, the old systems' password change,
// has nothing to do.
ScreensaverStart ScreensaverStartOf(int argc, char** argv, bool screensaverFile) {
    using Kind = ScreensaverStart::Kind;
    if (!screensaverFile) return {};
    if (argc < 2) return {Kind::Settings, 0, {}};
    const std::string word = argv[1];
    const auto refused = [&word](const std::string& why) { return ScreensaverStart{Kind::Refused, 0, word + ": " + why}; };
    // A switch sign, one letter, then the end or a colon: "/p:1234" passes, "/preview" fails at
    // its third character.
    if (word.size() < 2 || (word[0] != '/' && word[0] != '-') || (word.size() > 2 && word[2] != ':')) {
        return refused("not an argument of a screensaver (/s, /p HWND, /c)");
    }
    const bool joined = word.size() > 2;
    // "/p:1234" gives "1234" from offset 3, "/p 1234" gives the next argument, and "/c" alone
    // gives null.
    const char* rest = joined ? word.c_str() + 3 : argc > 2 ? argv[2] : nullptr;
    // The joined form has used up its one operand, so "/p:12 34" is refused naming "34".
    if (argc > (joined ? 2 : 3)) return refused(std::string("one argument too many: ") + argv[joined ? 2 : 3]);
    // Setting bit 0x20 lowers an ASCII letter: 'S' (0x53) becomes 's' (0x73).
    switch (word[1] | 0x20) {
        case 's': return joined || argc > 2 ? refused("/s takes nothing after it") : ScreensaverStart{Kind::FullScreen, 0, {}};
        case 'p': {
            const std::uintptr_t window = HandleOf(rest);
            if (!window || !IsWindow(reinterpret_cast<HWND>(window))) {
                return refused("the preview needs the number of an existing window");
            }
            return {Kind::Preview, window, {}};
        }
        // An unreadable handle is no error here: it becomes 0, and the dialog opens without an
        // owner.
        case 'c': return {Kind::Settings, HandleOf(rest), {}};
        case 'a': return {Kind::Nothing, 0, {}};
        default: return refused("not an argument of a screensaver (/s, /p HWND, /c)");
    }
}

ScreensaverSettings LoadScreensaverSettings() {
    ScreensaverSettings s;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return s;
    s.period = ReadValue(key, L"Period");
    s.mode = ReadValue(key, L"Mode");
    // The range matches the numbered entries of Modes; a dropped value acts as if none were
    // stored.
    if (s.mode && (*s.mode < 0 || *s.mode > 4)) s.mode.reset();
    // Zero stays, as it means no automatic change.
    if (s.period && *s.period < 0) s.period.reset();
    s.text = ReadValue(key, L"Text").value_or(1) != 0;
    RegCloseKey(key);
    return s;
}

int RunScreensaverSettings(std::uintptr_t parent) {
    HWND owner = reinterpret_cast<HWND>(parent);
    // The owner may have closed since its number was passed; the dialog then opens on its own.
    if (owner && !IsWindow(owner)) owner = nullptr;
    const INT_PTR answer = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SCREENSAVER_SETTINGS),
                                           owner, SettingsProcedure, 0);
    // OK and Cancel both give 0; 1 means the dialog could not be created.
    return answer == -1 ? 1 : 0;
}

}  // namespace veltany::platform
