#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace veltany::platform {

// What the settings need of the file system; one implementation a platform.

// Hands a regular file's bytes to more, a chunk at a time, until limit bytes or until more says
// false; nothing for anything else (a FIFO or a device must not block us).
void ReadFileChunks(const std::string& path, std::size_t limit,
                    const std::function<bool(std::string_view)>& more);

// A file about to be rewritten: what it holds now, and a save that leaves either those bytes or
// the whole new ones, whatever fails. The folder is locked against other savers meanwhile.
class FileRewrite {
public:
    // Where the file must not be saved (not a regular file, not ours to write, larger than
    // limit), Opened() is false.
    FileRewrite(const std::string& path, std::size_t limit);
    ~FileRewrite();
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;

    bool Opened() const { return held_ != nullptr; }
    const std::string& Bytes() const;  // empty for a file that does not exist yet
    // False when the bytes are not in the file, which then holds its old ones. Its owner, mode
    // and links stay.
    bool Save(const std::string& bytes);

    struct Held;  // the platform's own

private:
    std::unique_ptr<Held> held_;
};

// A whole file written by the rules of a save: a temporary of its own renamed over the old file
// (or the old one rewritten in place), never through another user's link, never into a special
// file or one its owner may not write, never over the file behind our standard output or error;
// false, and whatever was at the path as it was, otherwise. A path naming one of our
// descriptors (/dev/stdout) is written to that descriptor, after what it holds.
bool SaveFile(const std::string& path, const std::string& bytes);

// Why this thread's last save (or the opening for one) failed: the call and the system's words,
// or our reason for refusing the file; empty after one that succeeded.
std::string LastSaveFailure();

// The separator of the platform's paths, as the program puts a file's name after its folder.
extern const char PathSeparator;

// How a new settings file's lines end, as the platform's own profile files do ("\r\n" on
// Windows); a file that has lines keeps its own.
extern const char* const NewFileLineEnd;

// Where the settings live: whether a file of that name beside the program is the user's to
// write (the folder is the user's, or the file there is), and else the program's own folder
// among the user's settings (on Linux $XDG_CONFIG_HOME/veltany, on Windows the roaming
// application data's Veltany), empty where the system names no such folder.
bool ProgramFolderIsTheUsers(const std::string& programDirectory, const std::string& fileName);
std::string UserSettingsFolder();

// The missing folders above the file, private to the user as configuration folders are.
void MakeFoldersFor(const std::string& path);

}  // namespace veltany::platform
