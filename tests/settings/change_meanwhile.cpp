// Preloaded into veltany-add-to-xscreensaver: another program changes ~/.xscreensaver at the
// worst moment, once: after the command has read it and made its new file whole (the new file's
// flush), just before it looks again and puts that file in.
//   INJECT_RENAME_IN=FILE  FILE is renamed over the target, as XScreenSaver's settings save
//   INJECT_APPEND=TEXT     TEXT is appended to the target, as an editor writing in place
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int fsync(int fd) {
    static bool done = false;
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    const char* from = std::getenv("INJECT_RENAME_IN");
    const char* text = std::getenv("INJECT_APPEND");
    if (!done) {
        done = true;
        const std::string target = std::string(std::getenv("HOME")) + "/.xscreensaver";
        if (from && std::rename(from, target.c_str()) != 0) std::perror("INJECT_RENAME_IN");
        if (text) {
            const int out = open(target.c_str(), O_WRONLY | O_APPEND);
            if (out < 0 || write(out, text, std::strlen(text)) != static_cast<ssize_t>(std::strlen(text))) std::perror("INJECT_APPEND");
            if (out >= 0) close(out);
        }
    }
    return real(fd);
}
