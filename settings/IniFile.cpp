#include "settings/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "settings/IniText.h"
#include "settings/IntegerText.h"

namespace veltany::settings {

namespace {

// The desktop's profile functions hand over at most this many characters of a value.
constexpr std::size_t MaxValueLength = 2047;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The whole content of a regular file; nothing for anything else (a FIFO must not block us).
std::optional<std::string> ReadRegularFile(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string content;
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) content.resize(content.size() + 4096);
        const ssize_t got = ::read(fd.get(), content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link is written through to the file it names, so the user's link stays a link.
std::optional<std::string> RealTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? std::optional(path) : std::nullopt;
    if (!S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

// A new file beside the old one, flushed, then renamed over it: the old or the new, never half.
bool ReplaceWhole(const std::string& target, const std::string& bytes, mode_t mode) {
    std::string temp = target + ".XXXXXX";
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    const bool written = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    const bool closed = ::close(fd.release()) == 0;
    if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return true;
}

// Where the folder takes no new file but the file itself is writable.
bool RewriteInPlace(const std::string& target, const std::string& bytes) {
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return WriteAll(fd.get(), bytes) && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 &&
           ::fsync(fd.get()) == 0;
}

}  // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    if (!content_) content_ = ReadRegularFile(path_);
    if (!*content_) return std::string(fallback);
    auto value = FindValue(**content_, section, key);
    if (!value) return std::string(fallback);
    if (value->size() > MaxValueLength) value->resize(MaxValueLength);
    return *value;
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
    return ParseInteger(ReadString(section, key, "")).value_or(fallback);
}

void IniFile::WriteIntegers(std::string_view section,
                            std::initializer_list<std::pair<std::string_view, int32_t>> values) {
    const auto target = RealTarget(path_);
    if (!target) throw IniWriteError(path_);
    struct stat st {};
    const bool exists = ::stat(target->c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) throw IniWriteError(path_);  // never write through a folder or device
    std::string old;
    if (exists) {
        auto content = ReadRegularFile(*target);
        if (!content) throw IniWriteError(path_);  // what we cannot read we must not replace
        old = std::move(*content);
    }
    std::string bytes = old;
    for (const auto& [key, value] : values) bytes = WithValue(bytes, section, key, std::to_string(value));
    content_.reset();
    if (exists && bytes == old) return;
    const mode_t mode = exists ? (st.st_mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    if (ReplaceWhole(*target, bytes, mode)) return;
    if (exists && RewriteInPlace(*target, bytes)) return;
    throw IniWriteError(path_);
}

}  // namespace veltany::settings
