#include "platform/SettingsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/linux/files/SafeWrite.h"

namespace veltany::platform {

void ReadFileChunks(const std::string& path, std::size_t limit,
                    const std::function<bool(std::string_view)>& more) {
    const Descriptor fd = OpenToRead(path);
    if (fd.get() < 0) return;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::string chunk(64 * 1024, '\0');
    std::size_t total = 0;
    while (total < limit) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
        if (!more(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) break;
    }
}

struct FileRewrite::Held {
    SaveTarget target;
};

FileRewrite::FileRewrite(const std::string& path, std::size_t limit) {
    if (auto target = OpenForSave(path, limit)) held_ = std::make_unique<Held>(Held{std::move(*target)});
}

// Defined here, where Held is complete, as unique_ptr needs to delete it.
FileRewrite::~FileRewrite() = default;

// Call only when a target is held; held_ stays null if OpenForSave refused.
const std::string& FileRewrite::Bytes() const { return held_->target.bytes; }

bool FileRewrite::Save(const std::string& bytes) { return held_ && platform::Save(held_->target, bytes); }

namespace {

// A folder of the system's own is not the user's, even where the user (root) may write it.
bool IsSystemFolder(const std::string& folder) {
    for (const char* prefix : {"/usr/", "/bin/", "/sbin/", "/lib/", "/opt/", "/snap/"}) {
        if (folder.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// A settings file beside the program that is the user's and may be written is the settings file,
// even where the folder takes no new file.
bool FileIsTheUsers(const std::string& path) {
    // lstat does not follow a link, so a symbolic link fails the regular file test.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

bool ProgramFolderIsTheUsers(const std::string& programDirectory, const std::string& fileName) {
    return !IsSystemFolder(programDirectory) &&
           (::access(programDirectory.c_str(), W_OK) == 0 || FileIsTheUsers(programDirectory + "/" + fileName));
}

std::string ConfigurationFolder(const char* xdgConfigHome, const char* home) {
    // A folder named with slashes at its end ("/", "/home/u/") is named without them.
    const auto trimmed = [](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder;
    };
    if (xdgConfigHome && xdgConfigHome[0] == '/') return trimmed(xdgConfigHome);
    const std::string folder = trimmed(home && home[0] ? home : ".");
    return (folder == "/" ? "" : folder) + "/.config";
}

const char* const NewFileLineEnd = "\n";
const char PathSeparator = '/';

void MakeFoldersFor(const std::string& path) {
    // What cannot be made, the save that follows reports with its cause.
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash));
}

}  // namespace veltany::platform
