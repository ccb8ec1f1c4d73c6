#include "platform/System.h"

#include "platform/windows/os/Windows.h"

#include <algorithm>
#include <string>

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
    "writes them. veltany.scr is the screensaver: /s, /p HWND and /c. veltany /? shows\n"
    "this help too.\n",
    "/?"};

namespace {

// The box's own font, as the system's message boxes use it, measures a line.
class MessageFont {
public:
    MessageFont() : dc_(GetDC(nullptr)) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
            font_ = CreateFontIndirectW(&metrics.lfMessageFont);
        }
        if (font_) old_ = SelectObject(dc_, font_);
    }
    ~MessageFont() {
        if (old_) SelectObject(dc_, old_);
        if (font_) DeleteObject(font_);
        ReleaseDC(nullptr, dc_);
    }
    MessageFont(const MessageFont&) = delete;
    MessageFont& operator=(const MessageFont&) = delete;
    int Width(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Words filled into lines no wider than width, broken at spaces only: no path or option is cut.
std::wstring Filled(const std::wstring& text, int width, const std::wstring& indent, const MessageFont& font) {
    std::wstring out, line;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(L' ', at);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        // A tab stop is eight of the font's average characters.
        const int indentWidth = indent.empty() ? 0 : font.Width(L"nnnnnnnn");
        if (!line.empty() && indentWidth + font.Width(line + L" " + word) > width) {
            out += indent + line + L"\n";
            line.clear();
        }
        line += (line.empty() ? L"" : L" ") + word;
    }
    return out + indent + line + L"\n";
}

// For a box, whose font is proportional and whose width is its own: the console's lines filled
// again into a narrower column, so the box breaks none of them itself; each option's description
// on lines of their own under it, indented, in place of the console's columns of spaces.
std::wstring LaidOutForABox(const std::string& text) {
    const MessageFont font;
    const int width = std::min(font.Width(std::wstring(44, L'n')), GetSystemMetrics(SM_CXSCREEN) / 4);
    std::wstring out, paragraph;
    const auto endParagraph = [&] {
        if (!paragraph.empty()) out += Filled(paragraph, width, L"", font);
        paragraph.clear();
    };
    std::size_t previous = 0;  // the length of the line before, in the console's columns
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t gap = line.find("  ", 2);
        if (line.rfind("  --", 0) == 0 && gap != std::string::npos) {
            endParagraph();
            out += Wide(line.substr(2, gap - 2)) + L"\n" +
                   Filled(Wide(line.substr(line.find_first_not_of(' ', gap))), width, L"\t", font);
        } else if (line.empty()) {
            endParagraph();
            if (at <= text.size()) out += L"\n";
        } else {
            // A line the console filled goes on in the next.
            if (previous < 60) endParagraph();
            paragraph += (paragraph.empty() ? L"" : L" ") + Wide(line);
        }
        previous = line.size();
    }
    endParagraph();
    while (!out.empty() && out.back() == L'\n') out.pop_back();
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
        MessageBoxW(nullptr, LaidOutForABox(text).c_str(), L"Veltany", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (opened) CloseHandle(out);
}

// The driver dumps the same swarm from a script; a window needs no way in.
void OfferStateDump(std::function<std::string()>) {}

}  // namespace veltany::platform
