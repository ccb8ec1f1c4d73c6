/*
 * Reads a window id with strtoull; a refusal and a written zero both give 0.
 */
#include "components/WindowId.h"

#include <cerrno>
#include <cstdlib>

namespace veltany::components {

std::uintptr_t ParseWindowId(const std::string& text) {
    // strtoull would accept a sign and wrap "-1" round to a huge number.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    char* end = nullptr;
    const unsigned long long id = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    // One unread character refuses the whole text, as in "12ab".
    if (errno != 0 || *end != '\0' || id > 0xFFFFFFFFull) return 0;
    return static_cast<std::uintptr_t>(id);
}

}  // namespace veltany::components
