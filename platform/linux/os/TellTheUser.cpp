#include <cstdio>

#include "platform/System.h"

namespace veltany::platform {

void TellTheUser(const std::string& text, bool error) { std::fputs(text.c_str(), error ? stderr : stdout); }

}  // namespace veltany::platform
