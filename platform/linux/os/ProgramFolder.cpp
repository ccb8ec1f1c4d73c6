/*
 * Finds the running executable's folder, trailing slash kept, from /proc/self/exe, or "./" when
 * the link cannot be read.
 */
#include <unistd.h>

#include "platform/System.h"

namespace veltany::platform {

std::string ProgramDirectory() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    // readlink adds no terminating zero, so the length comes from n.
    const std::string file(path, static_cast<std::size_t>(n));
    const std::size_t last = file.find_last_of('/');
    return last == std::string::npos ? "./" : file.substr(0, last + 1);
}

}  // namespace veltany::platform
