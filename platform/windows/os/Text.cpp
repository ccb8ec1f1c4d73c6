/*
 * Text is converted between UTF-8 and UTF-16 by asking the system twice, first for the length and
 * then for the characters, and the thread's last error is turned into a UTF-8 message with the
 * same conversion.
 */
#include "platform/windows/os/Text.h"

#include "platform/windows/os/Windows.h"

namespace veltany::platform {

std::wstring Wide(const std::string& text) {
    // Empty text returns early, since the system's converter treats a length of zero as a failure.
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

std::string LastErrorOf(const char* call) {
    // Read before anything else, because a later system call may replace the thread's last error.
    const DWORD code = GetLastError();
    wchar_t* words = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring text = n ? std::wstring(words, n) : L"error " + std::to_wstring(code);
    // FormatMessageW allocated this buffer, and its words are already copied into the string.
    if (words) LocalFree(words);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
    return std::string(call) + ": " + Narrow(text);
}

}  // namespace veltany::platform
