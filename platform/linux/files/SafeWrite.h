#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/SettingsFiles.h"

namespace veltany::platform {

// An open file descriptor, closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Descriptor old(release());
            fd_ = other.release();
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// A save's lock on one file: a file of the lock's name, ours alone while this lives (and the new
// file of the save, renamed over the old one), removed again where it was not.
struct SaveLock {
    SaveLock() = default;
    SaveLock(SaveLock&& other) noexcept
        : folder(other.folder), name(std::move(other.name)), fd(std::move(other.fd)),
          named(std::exchange(other.named, false)) {}
    SaveLock& operator=(SaveLock&&) = delete;
    ~SaveLock();
    int folder = -1;    // the target's folder, which outlives its lock
    std::string name;   // in the folder
    Descriptor fd;      // open for writing, its flock held; -1 where the folder takes no new file
    bool named = false; // whether the lock's name still names it
};

// A file about to be saved: where it really is, what it holds, and what a save must keep, its
// lock held while this lives. Every step after the lock goes through the folder's descriptor and the file's name in it, so
// a link or folder swapped in while the save waited is never followed.
struct SaveTarget {
    std::string path;  // links followed, for messages
    Descriptor folder; // the folder
    std::string name;  // the file's name in it
    bool exists = false;
    struct stat st {};
    Descriptor fd;     // open for writing, where the file exists
    std::string bytes;
    SaveLock lock;     // last, so it goes first: removed while the file is still open
};

// Nothing where the file must not be saved: not a regular file, not writable by us, too large
// to rewrite safely, sparse (a rewrite would fill its holes), another user's link, or a file
// with links elsewhere that is not the folder owner's, or one whose lock another save holds (it
// is waited for a few seconds first) or that a file not ours stands in the way of. The checks are
// made again after the wait for the lock, on what was opened.
std::optional<SaveTarget> OpenForSave(const std::string& path, std::size_t limit);

// Replaces the content with bytes; false when they are not in the file, which then holds its old
// bytes. The owner, group, mode and hard links stay.
bool Save(SaveTarget& target, const std::string& bytes);

enum class SaveResult { Saved, Failed, ChangedMeanwhile };

// As Save, but only over the very file that was read: where another program has replaced or
// written it since, the new bytes go nowhere, the other program's file stays, and the answer
// says so.
SaveResult SaveOverRead(SaveTarget& target, const std::string& bytes);

// The folder and those above it made where missing, by the rule a save opens them by (a link on
// the way followed only where it is ours or root's); false where they are not all there.
bool MakeFolders(const std::string& folder);

// A file opened for reading by the same rule: its folders and its own links followed only where
// they are ours or root's, and without waiting on a FIFO or device; -1 otherwise.
Descriptor OpenToRead(const std::string& path);

// The descriptor a path names, where it names one of ours: /dev/stdout and its kin, /dev/fd/N,
// /proc/self/fd/N.
std::optional<int> NamedDescriptor(const std::string& path);

// The name of the lock a save of the target takes (the target's, then ".veltany-lock").
std::string LockFor(const std::string& target);

// What the temporary files of older saves began with (each saver's name goes on with six characters
// of its own); a killed save may leave one, and the next save removes it.
std::string TemporaryFor(const std::string& target);

// The user's configuration folder by the XDG rule: $XDG_CONFIG_HOME where it is absolute, else
// ~/.config (the home as given, or "." without one).
std::string ConfigurationFolder(const char* xdgConfigHome, const char* home);

}  // namespace veltany::platform
