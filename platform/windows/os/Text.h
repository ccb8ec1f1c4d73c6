#pragma once

#include <string>

namespace veltany::platform {

// The program's text is UTF-8; the system's is UTF-16.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

// "call: the system's words" for the thread's last error, as GetLastError gives it.
std::string LastErrorOf(const char* call);

}  // namespace veltany::platform
