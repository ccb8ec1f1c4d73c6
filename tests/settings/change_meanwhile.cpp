// Preloaded into veltany-add-to-xscreensaver: another program changes ~/.xscreensaver at the
// worst moment, just before the command swaps its new file in, once.
//   INJECT_RENAME_IN=FILE  FILE is renamed over the target, as XScreenSaver's settings save
//   INJECT_APPEND=TEXT     TEXT is appended to the target, as an editor writing in place
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
    static bool done = false;
    static auto real = reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned int)>(
        dlsym(RTLD_NEXT, "renameat2"));
    const char* from = std::getenv("INJECT_RENAME_IN");
    const char* text = std::getenv("INJECT_APPEND");
    if (!done) {
        done = true;
        if (from && std::rename(from, newpath) != 0) std::perror("INJECT_RENAME_IN");
        if (text) {
            const int fd = open(newpath, O_WRONLY | O_APPEND);
            if (fd < 0 || write(fd, text, std::strlen(text)) != static_cast<ssize_t>(std::strlen(text))) std::perror("INJECT_APPEND");
            if (fd >= 0) close(fd);
        }
    }
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}
