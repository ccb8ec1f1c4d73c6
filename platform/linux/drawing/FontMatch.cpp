#include "platform/linux/drawing/FontMatch.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>

namespace veltany::platform {

namespace {

// Cyrillic of the title and the arrows of the caption must come from the one face.
constexpr FcChar32 NeededCharacters[] = {0x0412, 0x0435, 0x043B, 0x044C, 0x0442, 0x044B, 0x2191, 0x2193};

// The match itself; fontconfig's configuration and caches are read for it and let go after.
std::string MatchHere(const char* family) {
    if (!FcInit()) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcCharSet* charset = FcCharSetCreate();
    for (FcChar32 c : NeededCharacters) FcCharSetAddChar(charset, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match) FcPatternDestroy(match);
    FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    FcFini();
    return file;
}

// The child runs none of the program's signal handlers (one shuts the X connection they share):
// a signal does to it what it does to any process.
void DropSignalHandlers() {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction was {};
        if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler != SIG_DFL && was.sa_handler != SIG_IGN) {
            signal(sig, SIG_DFL);
        }
    }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Fontconfig's configuration and caches are most of a megabyte, and freed they stay in the heap
// in part: read in a child, they never come into the program's memory. The child hands the path
// back through a pipe, ended by a NUL that says the answer is whole. Nothing where no child
// could be made or it gave no whole answer.
std::optional<std::string> MatchInAChild(const char* family) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);  // no handler of ours may run in the child
    const pid_t child = ::fork();
    if (child == 0) {
        DropSignalHandlers();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        ::close(ends[0]);
        const std::string file = MatchHere(family);
        ::_exit(WriteAll(ends[1], file.c_str(), file.size() + 1) ? 0 : 1);  // none of the program's exit handlers
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(ends[1]);
    std::string answer;
    if (child > 0) {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;  // our handlers do not restart calls
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(ends[0]);
    if (answer.empty() || answer.back() != '\0' || answer.find('\0') != answer.size() - 1) return std::nullopt;
    answer.pop_back();
    return answer;
}

}  // namespace

std::string MatchFontFile(const char* family) {
    static std::map<std::string, std::string, std::less<>> matched;
    if (auto found = matched.find(family); found != matched.end()) return found->second;
    std::optional<std::string> file = MatchInAChild(family);
    if (!file) {
        file = MatchHere(family);
        malloc_trim(0);  // what fontconfig freed goes back to the system
    }
    return matched[family] = *file;
}

}  // namespace veltany::platform
