#include "platform/System.h"

#include "platform/windows/os/Windows.h"

#include "platform/windows/os/Text.h"

namespace veltany::platform {

std::string ProgramDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ".\\";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t last = path.find_last_of(L"\\/");
    return Narrow(last == std::wstring::npos ? path : path.substr(0, last + 1));
}

uint32_t StartupSeed() {
    LARGE_INTEGER counter{};
    if (QueryPerformanceCounter(&counter) && counter.QuadPart != 0) return static_cast<uint32_t>(counter.QuadPart);
    return GetTickCount();
}

const HelpWords Help = {
    false, "its handle, decimal or 0x hex",
    "Options take one dash too (-window-id ID). The mode and the period are kept in\n"
    "option.ini beside veltany.exe, or in %APPDATA%\\Veltany where that folder may not\n"
    "be written; drawn into another program's window, Veltany reads them and never\n"
    "writes them. veltany.scr is the screensaver: /s, /p HWND and /c.\n"};

namespace {

// For a box, whose font is proportional: each option's description on a line of its own under
// it, indented, in place of the console's columns of spaces.
std::string LaidOutForABox(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const std::size_t gap = line.find("  ", 2);
        if (line.rfind("  --", 0) == 0 && gap != std::string::npos) {
            out += line.substr(2, gap - 2) + "\n\t" + line.substr(line.find_first_not_of(' ', gap)) + "\n";
        } else {
            out += line + "\n";
        }
        at = end + 1;
    }
    return out;
}

}  // namespace

// A program of the desktop has no console of its own: the text goes where its standard stream
// was sent (a pipe, a file), else to the console it was started from, else into a box.
void TellTheUser(const std::string& text, bool error) {
    HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    bool opened = false;
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        opened = out != INVALID_HANDLE_VALUE;
    }
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        MessageBoxW(nullptr, Wide(LaidOutForABox(text)).c_str(), L"Veltany", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (opened) CloseHandle(out);
}

// The driver dumps the same swarm from a script; a window needs no way in.
void OfferStateDump(std::function<std::string()>) {}

}  // namespace veltany::platform
