#pragma once

#include <string>

namespace veltany::platform {

// The program's text is UTF-8; the system's is UTF-16.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);

}  // namespace veltany::platform
