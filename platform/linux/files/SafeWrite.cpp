#include "platform/linux/files/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace veltany::platform {

namespace {

thread_local std::string lastFailure;

// What a file's lock is called: its name, then this.
constexpr const char* LockSuffix = ".veltany-lock";

// Keeps why a save failed, as the call and the system's words; false, for the caller to return.
bool Failed(const std::string& call) {
    lastFailure = call + ": " + std::strerror(errno);
    return false;
}

// The same for a refusal of ours, where no call failed.
bool Refused(const std::string& why) {
    lastFailure = why;
    return false;
}

// How long a save waits for another save's lock, and how often it looks, in ms: a save holds it
// for the few milliseconds of its write; one held longer is reported, not worked around.
constexpr int LockWait = 5000;
constexpr int LockPoll = 5;

bool WriteAllAt(int fd, const std::string& bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? Failed("pwrite") : Refused("pwrite: nothing written");
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::optional<std::string> ReadAll(int fd, std::size_t limit) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Failed("read"), std::nullopt;
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > limit) return Refused("larger than a settings file may be"), std::nullopt;
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link is written through to the file it names, so the user's link stays a link; but only a
// link of the user's own or root's, as the kernel follows links in shared folders, so that no
// other user can point our save at a file of ours. Followed one link at a time, the rule at each.
std::optional<std::string> RealTarget(const std::string& path) {
    constexpr int MostLinks = 40;  // as the kernel's own limit
    std::string at = path;
    for (int links = 0; links <= MostLinks; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            // A file not there yet is made; a link to nothing is not followed into making one.
            if (errno == ENOENT && links == 0) return at;
            return Failed((links ? "follow the link " + path + " to " : "lstat ") + at), std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return at;
        if (st.st_uid != ::geteuid() && st.st_uid != 0) return Refused("a link of another user's"), std::nullopt;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
        if (n < 0) return Failed("readlink " + at), std::nullopt;
        target[n] = '\0';
        at = target[0] == '/' ? std::string(target) : FolderOf(at) + "/" + target;
    }
    errno = ELOOP;
    return Failed("follow the link " + path), std::nullopt;
}

// What a save makes in another user's folder (root's save in his home) is his, with the folder's
// group, as an existing file keeps its owner and group: else he could no longer enter his own
// ~/.config or save again. Where the saver may not give it (an ordinary user), it stays his own.
void GiveToFolderOwner(int fd, const struct stat& folder) {
#ifdef __EMSCRIPTEN__
    (void)fd, (void)folder;  // emscripten's user ids are stubs: its files are the runtime's own
#else
    if (folder.st_uid != ::geteuid()) [[maybe_unused]] const int given = ::fchown(fd, folder.st_uid, folder.st_gid);
#endif
}

// A folder just made, opened as it is (no link, no other file in its place): given to the owner
// of the folder it is in where it is still the empty folder of ours that was made.
Descriptor OpenMadeFolder(int dir, const char* name, bool atRoot) {
    Descriptor made(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {}, parent {};
    if (made.get() < 0 || ::fstat(made.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (atRoot ? ::stat("/", &parent) : ::fstat(dir, &parent)) != 0) {
        return made;
    }
    const int listing = ::openat(made.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0) ::close(listing);
        return made;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(entries)) {
        empty = empty && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0);
    }
    ::closedir(entries);
    if (empty) GiveToFolderOwner(made.get(), parent);
    return made;
}

// The folder, opened one name at a time through folders alone: a link on the way is followed only
// where it is ours or root's, as the file's own link is, so that no other user's link (a folder
// of his swapped for a link to one of ours) leads the save elsewhere. Opened for reading where it
// may be (so it can be locked), else only as a place to work in. With make, a missing folder on
// the way is made there (mkdirat, private to the user) and opened as any other: never through
// another user's link, and never a folder made where a link or file of that name appeared.
Descriptor OpenFolder(const std::string& path, bool make = false) {
    constexpr int MostLinks = 40;
    // At the root, a name is looked up by its whole path ("/tmp") rather than in a descriptor of
    // "/": the same on any system, and an emulator that keeps another root for its libraries
    // (qemu's -L) maps only paths it holds itself, never /tmp through a "/" of its own.
    bool root = path[0] == '/';
    Descriptor at(root ? -1 : ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;  // still to walk, the next one last
    auto push = [&names](const std::string& text) {
        std::vector<std::string> parts;
        for (std::size_t from = 0, to; from <= text.size(); from = to + 1) {
            to = std::min(text.find('/', from), text.size());
            if (to > from) parts.push_back(text.substr(from, to - from));
        }
        names.insert(names.end(), parts.rbegin(), parts.rend());
    };
    push(path);
    for (int links = 0, made = 0; (root || at.get() >= 0) && !names.empty();) {
        const std::string step = names.back();
        names.pop_back();
        if (step == ".") continue;
        const int dir = root ? AT_FDCWD : at.get();
        const std::string name = root ? "/" + step : step;
        int next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Made, or made by another meanwhile: opened by the same rule (a bounded number of times).
        while (next < 0 && errno == ENOENT && make && ++made <= MostLinks + 64) {
            if (::mkdirat(dir, name.c_str(), 0700) == 0) {
                next = OpenMadeFolder(dir, name.c_str(), root).release();
                if (next >= 0 || (errno != EACCES && errno != EPERM)) continue;
            } else if (errno != EEXIST) {
                break;
            }
            next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next >= 0) {
            at = Descriptor(next);
            root = false;
            continue;
        }
        struct stat st {};
        if ((errno != ELOOP && errno != ENOTDIR) || ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode)) {
            return Failed("open " + path), Descriptor();
        }
        if (st.st_uid != ::geteuid() && st.st_uid != 0) return Refused("a link of another user's on the way to " + path), Descriptor();
        char target[PATH_MAX];
        const ssize_t n = ::readlinkat(dir, name.c_str(), target, sizeof target - 1);
        if (n >= 0 && ++links > MostLinks) errno = ELOOP;
        if (n < 0 || links > MostLinks) return Failed("open " + path), Descriptor();
        target[n] = '\0';
        if (target[0] == '/') {
            root = true;
            at = Descriptor();
        }
        push(target);
    }
    if (root) at = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));  // the root itself
    if (at.get() < 0) return Failed("open " + path), Descriptor();
    Descriptor readable(::openat(at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable.get() >= 0 ? std::move(readable) : std::move(at);
}

// A new file's mode, as an ordinary create would give it under the user's umask.
mode_t CreationMode() {
#ifdef __EMSCRIPTEN__
    // The runtime's own umask is a stub that masks everything (0777); under node the files are
    // the process's, and so is its umask.
    const auto mask = static_cast<mode_t>(EM_ASM_INT({ return typeof process == 'object' ? process.umask() : 18; }));
#else
    const mode_t mask = ::umask(0);  // umask can only be read by setting it: put it straight back
    ::umask(mask);
#endif
    return static_cast<mode_t>(0666 & ~mask);
}

constexpr std::string_view NameLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Exactly a name of our temporaries: six letters or digits after the prefix, nothing more, so
// that a user's "option.ini.veltany-save.my-notes" is never taken for one.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return NameLetters.find(c) != std::string_view::npos; });
}

std::string TemporaryPrefix(const SaveTarget& t) { return t.name + ".veltany-save."; }

// Leftovers of killed saves of the versions that made a temporary of their own beside the lock
// go, where no such save is under way (they held the folder's flock for the whole save, so ours
// taken without waiting says none is); anything else by such a name is not ours to remove.
void ClearStrays(const SaveTarget& t) {
    const Descriptor folder(::openat(t.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) return;
    const std::string prefix = TemporaryPrefix(t);
    const int listing = ::openat(t.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, prefix)) continue;
        struct stat st {};
        if (::fstatat(t.folder.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlinkat(t.folder.get(), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A file system without Unix modes (vfat, some network ones) refuses to set them: the file is
// still saved, keeping what it can.
bool Unsupported(int result) { return result == 0 || errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP; }

// Extended attributes, ACLs among them, go to the new file too; false where one cannot.
bool CopyAttributes(int from, int to) {
#ifdef __EMSCRIPTEN__
    (void)from, (void)to;  // emscripten's file systems keep no extended attributes
    return true;
#endif
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0) return size == 0 || errno == ENOTSUP || Failed("flistxattr");
    std::string names(static_cast<std::size_t>(size), '\0');
    if (::flistxattr(from, names.data(), names.size()) != size) return Failed("flistxattr");
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) return Failed("fgetxattr");
        std::string value(static_cast<std::size_t>(length), '\0');
        if (::fgetxattr(from, name, value.data(), value.size()) != length) return Failed("fgetxattr");
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return Failed(std::string("fsetxattr ") + name);
    }
    return true;
}

// The new file is the lock itself: the new bytes go into it, with the old file's owner, mode and
// attributes, flushed; false where it could not be made whole (it is emptied again, so that a
// full disk has its room back for a rewrite in place).
bool WriteLock(const SaveTarget& t, const std::string& bytes) {
    const int fd = t.lock.fd.get();
    if (fd < 0) return Refused("the folder takes no new file");
    bool ok = true;
    if (t.exists) {
        // The new file must be the old one's owner's and group's, or it would hand his file to
        // us: where the system will not give it them (we are not root, or the file system keeps
        // no owners), the save is no rename and the old file is rewritten in place instead.
        struct stat made {};
        ok = ::fstat(fd, &made) == 0 || Failed("fstat");
        if (ok && (made.st_uid != t.st.st_uid || made.st_gid != t.st.st_gid)) {
            ok = ::fchown(fd, t.st.st_uid, t.st.st_gid) == 0 || Failed("keep the owner and group: fchown");
        }
        ok = ok && (Unsupported(::fchmod(fd, t.st.st_mode & 07777)) || Failed("fchmod")) && CopyAttributes(t.fd.get(), fd);
    } else {
        // Given its folder's owner first, as a change of owner clears the mode's set-id bits.
        struct stat folder {};
        if (::fstat(t.folder.get(), &folder) == 0) GiveToFolderOwner(fd, folder);
        ok = Unsupported(::fchmod(fd, CreationMode())) || Failed("fchmod");
    }
    ok = ok && WriteAllAt(fd, bytes, 0) && (::fsync(fd) == 0 || Failed("fsync"));
    if (!ok) [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
    return ok;
}

void SyncFolder(const SaveTarget& t) {
    Descriptor folder(::openat(t.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

bool ReplaceByRename(SaveTarget& t, const std::string& bytes) {
    if (!WriteLock(t, bytes)) return false;
    if (::renameat(t.folder.get(), t.lock.name.c_str(), t.folder.get(), t.name.c_str()) != 0) {
        Failed("rename");
        [[maybe_unused]] const int emptied = ::ftruncate(t.lock.fd.get(), 0);
        return false;
    }
    t.lock.named = false;  // the lock is the file now: the next save may take its own
    SyncFolder(t);
    return true;
}

// The file that was read, as it was read: the same file, not written since.
bool AsRead(const SaveTarget& t, const struct stat& now) {
    return S_ISREG(now.st_mode) && now.st_dev == t.st.st_dev && now.st_ino == t.st.st_ino &&
           now.st_size == t.st.st_size && now.st_mtim.tv_sec == t.st.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == t.st.st_mtim.tv_nsec;
}

// The new file put in place of the one that was read, in one rename right after a look that it
// is still there unchanged; a file another program put there meanwhile stays where it is, and
// never goes under a name of ours. A new file goes in only where none has appeared.
SaveResult RenameOverRead(SaveTarget& t, const std::string& bytes) {
    if (!WriteLock(t, bytes)) return SaveResult::Failed;
    const char* temp = t.lock.name.c_str();
    struct stat now {};
    const bool there = ::fstatat(t.folder.get(), t.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    int renamed = -1;
    if (!t.exists && !there) {
#ifdef RENAME_NOREPLACE
        renamed = ::renameat2(t.folder.get(), temp, t.folder.get(), t.name.c_str(), RENAME_NOREPLACE);
#else
        errno = EINVAL;  // a system without the no-replace rename: the look above has to do
#endif
        if (renamed != 0 && errno == EINVAL) renamed = ::renameat(t.folder.get(), temp, t.folder.get(), t.name.c_str());
    } else if (t.exists && there && AsRead(t, now)) {
        renamed = ::renameat(t.folder.get(), temp, t.folder.get(), t.name.c_str());
    } else {
        errno = EEXIST;
    }
    if (renamed != 0) {
        const int why = errno;
        [[maybe_unused]] const int emptied = ::ftruncate(t.lock.fd.get(), 0);
        if (why == EEXIST) return SaveResult::ChangedMeanwhile;
        errno = why;
        Failed("rename");
        return SaveResult::Failed;
    }
    t.lock.named = false;
    SyncFolder(t);
    return SaveResult::Saved;
}

// Room for the new bytes before the file is touched, so a full disk fails with nothing written.
bool Reserve(int fd, std::size_t oldSize, std::size_t newSize) {
    if (newSize <= oldSize) return true;
#ifndef __EMSCRIPTEN__  // which has posix_fallocate alone
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) == 0) return true;
    if (errno != EOPNOTSUPP) return Failed("fallocate");
#endif
    if (const int why = ::posix_fallocate(fd, 0, static_cast<off_t>(newSize)); why == 0) return true;
    else errno = why;
    Failed("posix_fallocate");
    // posix_fallocate may have grown the file before it failed: give it its old size back.
    [[maybe_unused]] const int undone = ::ftruncate(fd, static_cast<off_t>(oldSize));
    return false;
}

// The same file rewritten, for where a replacement would lose its links or owner or the folder
// takes no new file; a short write puts the old bytes back.
bool RewriteInPlace(const SaveTarget& t, const std::string& bytes) {
    const int fd = t.fd.get();
    if (!Reserve(fd, t.bytes.size(), bytes.size())) return false;
    if (!WriteAllAt(fd, bytes, 0)) {
        WriteAllAt(fd, t.bytes, 0);
        [[maybe_unused]] const int undone = ::ftruncate(fd, static_cast<off_t>(t.bytes.size()));
        ::fsync(fd);
        return false;
    }
    return (::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 || Failed("ftruncate")) &&
           (::fsync(fd) == 0 || Failed("fsync"));
}

// The lock: a file of the lock's name made by this save alone (O_CREAT | O_EXCL), which is also
// the new file, renamed over the old one at the end (as version-control tools lock a file). Its
// holder keeps a flock on it for as long as it holds it, from before anyone else may see it as
// its own, so the kernel says whether the holder lives: no pid to be reused, no host to compare,
// and it holds across NFS, whose locks are the server's.
//
// Breaking a stale lock is race-free: a breaker takes the lock file's flock without waiting
// (which only a lock whose holder is gone gives), looks that the lock's name still names that
// very file, and removes it while still holding the flock. Meanwhile nobody else can change what
// the name names: its holder is gone, a new holder's O_EXCL fails while it is there, and every
// other breaker waits for the flock. A holder that has made its file but not yet taken the flock
// takes it and then looks that its file is still the lock; where a breaker removed it between
// the two, it makes a new one. Only a regular file of the saver's own, with no other name, is
// ever taken for a stale lock: any other file by that name is left alone and reported.
// What a look at a lock that is there found.
enum class LockLook {
    Again,     // gone, or broken as stale: try to take it again
    Held,      // its holder lives
    Unknown,   // a file we may not open (another user's lock, live or not)
    InTheWay,  // no lock of ours: a folder, a link, a file of another name too, another user's
};

LockLook BreakStale(const SaveTarget& t) {
#ifdef __EMSCRIPTEN__
    (void)t;
    return LockLook::Held;  // emscripten's flock is a stub that always succeeds: no lock can be judged
#else
    const Descriptor fd(::openat(t.folder.get(), t.lock.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return LockLook::Again;
        return errno == EACCES ? LockLook::Unknown : LockLook::InTheWay;  // ELOOP: a link
    }
    struct stat lock {}, named {};
    if (::fstat(fd.get(), &lock) != 0 || !S_ISREG(lock.st_mode) || lock.st_nlink != 1) return LockLook::InTheWay;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return LockLook::Held;  // its holder lives (or no locks here)
    if (lock.st_uid != ::geteuid()) return LockLook::InTheWay;  // dead, but another user's to remove
    if (::fstatat(t.folder.get(), t.lock.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != lock.st_dev || named.st_ino != lock.st_ino) {
        return LockLook::Again;  // no longer the lock
    }
    ::unlinkat(t.folder.get(), t.lock.name.c_str(), 0);
    return LockLook::Again;
#endif
}

bool TakeLock(SaveTarget& t) {
    t.lock.folder = t.folder.get();
    t.lock.name = t.name + LockSuffix;
    const std::string lock = t.path + LockSuffix;
    LockLook look = LockLook::Held;
    // Each try again follows a lock that went or was broken; a file system whose files change
    // their numbers between two looks would have them go on for ever: bounded.
    for (int waited = 0, again = 0;; ++again) {
        if (again > 100) return Refused("its lock " + lock + " changed under every try to take it");
        Descriptor fd(::openat(t.folder.get(), t.lock.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() >= 0) {
            while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat mine {}, named {};
            if (::fstat(fd.get(), &mine) == 0 &&
                ::fstatat(t.folder.get(), t.lock.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                named.st_dev == mine.st_dev && named.st_ino == mine.st_ino) {
                t.lock.fd = std::move(fd);
                t.lock.named = true;
                return true;
            }
            continue;  // broken as stale before our flock: a new one
        }
        // A folder that takes no new file may still let the file be rewritten in place.
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC || errno == EDQUOT) return true;
        if (errno != EEXIST) return Failed("create " + lock);
        if ((look = BreakStale(t)) == LockLook::Again) continue;
        if (look == LockLook::InTheWay) break;  // no save of ours will take that away: no wait
        --again;
        if (waited >= LockWait) break;
        ::usleep(LockPoll * 1000);
        waited += LockPoll;
    }
    switch (look) {
    case LockLook::Held: return Refused("another save holds its lock, " + lock);
    case LockLook::Unknown: return Refused("its lock " + lock + " is another user's, held or left by his save");
    default: return Refused(lock + " is in the way of its lock, and not ours to remove");
    }
}

}  // namespace

SaveLock::~SaveLock() {
    // Removed while its flock is still held (fd closes after this), so no breaker can take it.
    if (named) ::unlinkat(folder, name.c_str(), 0);
}

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

std::string LastSaveFailure() { return lastFailure; }

std::string TemporaryFor(const std::string& target) { return target + ".veltany-save."; }

std::string LockFor(const std::string& target) { return target + LockSuffix; }

std::optional<SaveTarget> OpenForSave(const std::string& path, std::size_t limit) {
    SaveTarget t;
    // A settings file is no stream: one of our descriptors, or the file behind our output, is
    // refused rather than replaced under what was written to it.
    lastFailure.clear();
    if (NamedDescriptor(path)) return Refused("a descriptor of ours, not a file"), std::nullopt;
    const auto real = RealTarget(path);
    if (!real) return std::nullopt;
    t.path = *real;
    t.name = NameOf(t.path);
    t.folder = OpenFolder(FolderOf(t.path));
    if (t.folder.get() < 0) return std::nullopt;
    // Savers of one file take turns, from reading it to the rename, so none loses another's lines.
    if (!TakeLock(t)) return std::nullopt;
    // Whoever held the lock may have changed the file meanwhile: everything is looked at anew,
    // on what is there now, and never through a link.
    if (const auto again = RealTarget(path); !again || *again != t.path) {
        return again ? Refused("changed into a link to elsewhere while the save waited"), std::nullopt : std::nullopt;
    }
    ClearStrays(t);
    struct stat folder {};
    if (::fstat(t.folder.get(), &folder) != 0) return Failed("fstat " + FolderOf(t.path)), std::nullopt;
    // Never through a folder or device; never a file its owner may not write (read-only is
    // read-only for root too), nor one we may not write, however the folder is.
    struct stat seen {};
    if (::fstatat(t.folder.get(), t.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::optional(std::move(t)) : (Failed("stat " + t.path), std::nullopt);
    }
    if (S_ISLNK(seen.st_mode)) return Refused("a link put in its place while the save waited"), std::nullopt;
    if (!S_ISREG(seen.st_mode)) return Refused("not a regular file"), std::nullopt;
    if (!(seen.st_mode & S_IWUSR)) return Refused("a read-only file"), std::nullopt;
    t.fd = Descriptor(::openat(t.folder.get(), t.name.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (t.fd.get() < 0) return Failed("open " + t.path), std::nullopt;
    // Where the folder takes no lock file, savers that can only rewrite the file in place take
    // turns on the file itself; those with a lock file take it too, so the two kinds exclude each
    // other. Anyone who may read the file can hold it: after the wait a save with the lock file
    // goes on (the lock file keeps out every other saver who can make one), one without refuses.
    for (int waited = 0; ::flock(t.fd.get(), LOCK_EX | LOCK_NB) != 0; waited += LockPoll) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locks here: the lock file has to do
        if (waited >= LockWait && t.lock.fd.get() >= 0) break;
        if (waited >= LockWait) return Refused("another save holds the file"), std::nullopt;
        ::usleep(LockPoll * 1000);
    }
    if (::fstat(t.fd.get(), &t.st) != 0) return Failed("fstat " + t.path), std::nullopt;
    struct stat still {};
    if (t.st.st_dev != seen.st_dev || t.st.st_ino != seen.st_ino || !S_ISREG(t.st.st_mode) ||
        ::fstatat(t.folder.get(), t.name.c_str(), &still, AT_SYMLINK_NOFOLLOW) != 0 || still.st_ino != t.st.st_ino ||
        still.st_dev != t.st.st_dev) {
        return Refused("replaced while the save opened it"), std::nullopt;
    }
    for (int fd : {1, 2}) {
        struct stat out {};
        if (::fstat(fd, &out) == 0 && out.st_dev == t.st.st_dev && out.st_ino == t.st.st_ino) {
            return Refused("the file behind our output"), std::nullopt;
        }
    }
    // A file with names elsewhere is rewritten in place, so in another user's folder it must be
    // that user's: else a hard link to a file of ours (root's) would turn the save against it.
    if (t.st.st_nlink > 1 && folder.st_uid != ::geteuid() && t.st.st_uid != folder.st_uid) {
        return Refused("a file linked elsewhere that is not the folder owner's"), std::nullopt;
    }
    t.exists = true;
    const auto size = static_cast<std::size_t>(t.st.st_size);
    if (size > limit) return Refused("larger than a settings file may be"), std::nullopt;
    constexpr std::size_t Slack = 64 * 1024;  // metadata and rounding on small files
    if (static_cast<std::size_t>(t.st.st_blocks) * 512 + Slack < size) return Refused("a sparse file"), std::nullopt;
    auto bytes = ReadAll(t.fd.get(), limit);
    if (!bytes) return std::nullopt;
    t.bytes = std::move(*bytes);
    return t;
}

bool MakeFolders(const std::string& folder) { return OpenFolder(folder, true).get() >= 0; }

Descriptor OpenToRead(const std::string& path) {
    const auto real = RealTarget(path);
    if (!real) return Descriptor();
    const Descriptor folder = OpenFolder(FolderOf(*real));
    if (folder.get() < 0) return Descriptor();
    const std::string name = NameOf(*real);
    return Descriptor(::openat(folder.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<int> NamedDescriptor(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), self}) {
        if (path.compare(0, folder.size(), folder) != 0 || path.size() == folder.size()) continue;
        const std::string number = path.substr(folder.size());
        if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 9) return std::nullopt;
        return std::atoi(number.c_str());
    }
    return std::nullopt;
}

bool SaveFile(const std::string& path, const std::string& bytes) {
    // A descriptor of ours is written as it stands, after what went there before; a rename over
    // the file behind it would lose that.
    if (const auto fd = NamedDescriptor(path)) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(*fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n < 0 ? Failed("write") : Refused("write: nothing written");
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    constexpr std::size_t Limit = 128u << 20;
    auto target = OpenForSave(path, Limit);
    return target && Save(*target, bytes);
}

SaveResult SaveOverRead(SaveTarget& t, const std::string& bytes) {
    if (t.exists && t.bytes == bytes) return SaveResult::Saved;
    if (!t.exists || t.st.st_nlink == 1) {
        const SaveResult renamed = RenameOverRead(t, bytes);
        if (renamed != SaveResult::Failed || !t.exists) return renamed;
    }
    // Hard links, or a replacement that could not be made (its owner not kept, the disk full):
    // the same file rewritten, where nobody has written it since it was read.
    struct stat now {};
    if (::fstat(t.fd.get(), &now) != 0 || !AsRead(t, now)) return SaveResult::ChangedMeanwhile;
    if (!RewriteInPlace(t, bytes)) return SaveResult::Failed;
    lastFailure.clear();
    return SaveResult::Saved;
}

bool Save(SaveTarget& t, const std::string& bytes) {
    lastFailure.clear();
    if (t.exists && t.bytes == bytes) return true;
    // One name for the file, its owner kept: a rename is whole or nothing.
    const bool replaceable = !t.exists || t.st.st_nlink == 1;
    if (replaceable && ReplaceByRename(t, bytes)) return true;
    // Else the same file rewritten: its links, owner and group stay whatever the folder allows.
    if (!t.exists || !RewriteInPlace(t, bytes)) return false;
    lastFailure.clear();
    return true;
}

}  // namespace veltany::platform
