#include "platform/SettingsFiles.h"

#include "platform/windows/os/Windows.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/windows/os/Text.h"

namespace veltany::platform {

namespace {

thread_local std::string lastFailure;

// Keeps why a save failed, as the call and the system's words; false, for the caller to return.
bool Failed(const char* call) {
    lastFailure = LastErrorOf(call);
    return false;
}

// How long a save waits for another saver's hold of the file, and how often it looks, in ms.
constexpr DWORD LockWait = 5000;
constexpr DWORD LockPoll = 10;

// A path as the file functions take it: the program's forward slashes and doubled separators
// (the program's folder ends in one, and the file's name is put after another) made single
// backslashes, a network path's leading pair kept.
std::wstring SystemPath(const std::string& path) {
    std::wstring wide = Wide(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    std::wstring single;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (i > 1 && wide[i] == L'\\' && single.back() == L'\\') continue;
        single += wide[i];
    }
    return single;
}

class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Handle() {
        if (Valid()) CloseHandle(h_);
    }
    Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = INVALID_HANDLE_VALUE; }
    Handle& operator=(Handle&& other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// A regular file on a disk: no directory, no device, no link (a save never goes through one).
bool IsPlainFile(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool WriteAll(HANDLE h, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD put = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &put, nullptr) || put == 0) return Failed("WriteFile");
        done += put;
    }
    return true;
}

// What our lock file holds: this, then the holder's process id.
constexpr char LockMark[] = "veltany lock of process ";

bool ProcessIsAlive(DWORD id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // there, another user's
    DWORD status = 0;
    const bool alive = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
}

// A lock file that nobody holds (a holder keeps it open to nobody else, and the system deletes it
// as the holder ends), left by a process that is gone: the system stopped before it could delete
// it. Deleted through a handle only we hold, after its bytes say so; anything else is left alone.
bool BreakStaleLock(const std::wstring& name) {
    Handle lock(CreateFileW(name.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!lock.Valid() || !IsPlainFile(lock.get())) return false;
    char text[64] = {};
    DWORD got = 0;
    if (!ReadFile(lock.get(), text, sizeof text - 1, &got, nullptr)) return false;
    const std::string held(text, got);
    const std::size_t mark = sizeof LockMark - 1;
    if (held.compare(0, mark, LockMark) != 0 || held.size() == mark || held.size() > mark + 10) return false;
    DWORD id = 0;
    for (std::size_t i = mark; i < held.size(); ++i) {
        if (held[i] < '0' || held[i] > '9') return false;
        id = id * 10 + static_cast<DWORD>(held[i] - '0');
    }
    if (ProcessIsAlive(id)) return false;
    FILE_DISPOSITION_INFO gone{TRUE};
    return SetFileInformationByHandle(lock.get(), FileDispositionInfo, &gone, sizeof gone) != 0;
}

// Savers of the same file take turns through a lock file beside it: made anew (never a file that
// is there already), open to nobody else, gone as its holder closes it or ends. One that stays
// held is waited for, then reported; a file of that name that is not a lock of ours is left
// alone, and so the save is refused (nullopt). A folder that takes no new file gets no lock file:
// there the file can only be rewritten in place, which holds the file itself against other writers.
std::optional<Handle> TakeSaversLock(const std::wstring& target) {
    const std::wstring name = target + L".veltany-lock";
    for (DWORD waited = 0;; waited += LockPoll) {
        Handle lock(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (lock.Valid()) {
            const std::string mark = LockMark + std::to_string(GetCurrentProcessId());
            DWORD put = 0;
            WriteFile(lock.get(), mark.data(), static_cast<DWORD>(mark.size()), &put, nullptr);
            return lock;
        }
        if (GetLastError() == ERROR_ACCESS_DENIED) return lock;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            Failed("CreateFileW");
            return std::nullopt;
        }
        // Held by a saver now: nobody else may open it.
        const bool held = !Handle(CreateFileW(name.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)).Valid() &&
                          GetLastError() == ERROR_SHARING_VIOLATION;
        if (!held && !BreakStaleLock(name)) {
            lastFailure = Narrow(name) + " is in the way of its lock, and not ours to remove";
            return std::nullopt;
        }
        if (held && waited >= LockWait) {
            lastFailure = "another save holds its lock, " + Narrow(name);
            return std::nullopt;
        }
        if (held) Sleep(LockPoll);
    }
}

// The new bytes in a temporary of their own beside the file, then put in its place in one step:
// the old file, its attributes and its permissions stay until the new one is whole.
bool ReplaceWith(const std::wstring& target, bool exists, const std::string& bytes, bool* folderRefused = nullptr) {
    std::wstring temporary;
    Handle out;
    for (unsigned n = 0; n < 100 && !out.Valid(); ++n) {
        temporary = target + L".veltany-save." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(n);
        out = Handle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.Valid() && GetLastError() != ERROR_FILE_EXISTS) {
            if (folderRefused) *folderRefused = GetLastError() == ERROR_ACCESS_DENIED;
            return Failed("CreateFileW");
        }
    }
    if (!out.Valid()) return Failed("CreateFileW");
    const bool written = WriteAll(out.get(), bytes) && (FlushFileBuffers(out.get()) || Failed("FlushFileBuffers"));
    out = Handle();
    const bool placed = written && (exists ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                                           : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0);
    if (written && !placed) Failed(exists ? "ReplaceFileW" : "MoveFileExW");
    if (!placed) DeleteFileW(temporary.c_str());
    return placed;
}

// For a folder that takes no new file: the same file rewritten, only while it still holds what was
// read; a short write puts the old bytes back.
bool RewriteInPlace(const std::wstring& target, const std::string& old, const std::string& bytes) {
    Handle file(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) return Failed("CreateFileW");
    if (!IsPlainFile(file.get())) return lastFailure = "not a regular file", false;
    std::string now(old.size() + 1, '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), now.data(), static_cast<DWORD>(now.size()), &got, nullptr)) return Failed("ReadFile");
    if (got != old.size() || now.compare(0, got, old) != 0) return lastFailure = "changed by another program meanwhile", false;
    auto writeFromStart = [&file](const std::string& what) {
        LARGE_INTEGER zero{};
        return (SetFilePointerEx(file.get(), zero, nullptr, FILE_BEGIN) || Failed("SetFilePointerEx")) &&
               WriteAll(file.get(), what) && (SetEndOfFile(file.get()) || Failed("SetEndOfFile"));
    };
    if (!writeFromStart(bytes)) {
        const std::string why = lastFailure;
        writeFromStart(old);
        lastFailure = why;
        return false;
    }
    return FlushFileBuffers(file.get()) || Failed("FlushFileBuffers");
}

}  // namespace

void ReadFileChunks(const std::string& path, std::size_t limit,
                    const std::function<bool(std::string_view)>& more) {
    Handle in(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.Valid() || GetFileType(in.get()) != FILE_TYPE_DISK) return;
    std::string chunk(64 * 1024, '\0');
    std::size_t total = 0;
    while (total < limit) {
        DWORD got = 0;
        if (!ReadFile(in.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) || got == 0) break;
        total += got;
        if (!more(std::string_view(chunk.data(), got))) break;
    }
}

struct FileRewrite::Held {
    std::wstring path;
    bool exists = false;
    std::string bytes;
    Handle lock;
};

FileRewrite::FileRewrite(const std::string& path, std::size_t limit) {
    lastFailure.clear();
    auto held = std::make_unique<Held>();
    held->path = SystemPath(path);
    std::optional<Handle> lock = TakeSaversLock(held->path);
    if (!lock) return;
    held->lock = std::move(*lock);
    // The file stays open while it is read: no writer of another program comes in meanwhile.
    Handle in(CreateFileW(held->path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!in.Valid()) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {  // there, but not ours to write
            Failed("CreateFileW");
            return;
        }
        held_ = std::move(held);
        return;
    }
    LARGE_INTEGER size{};
    if (!IsPlainFile(in.get())) {
        lastFailure = "not a regular file";
        return;
    }
    if (!GetFileSizeEx(in.get(), &size)) {
        Failed("GetFileSizeEx");
        return;
    }
    if (static_cast<uint64_t>(size.QuadPart) > limit) {
        lastFailure = "larger than a settings file may be";
        return;
    }
    held->exists = true;
    held->bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < held->bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(held->bytes.size() - done, 1u << 20));
        if (!ReadFile(in.get(), held->bytes.data() + done, want, &got, nullptr) || got == 0) {
            Failed("ReadFile");
            return;
        }
        done += got;
    }
    held_ = std::move(held);
}

FileRewrite::~FileRewrite() = default;

const std::string& FileRewrite::Bytes() const { return held_->bytes; }

bool FileRewrite::Save(const std::string& bytes) {
    lastFailure.clear();
    if (!held_) return false;
    bool folderRefused = false;
    if (ReplaceWith(held_->path, held_->exists, bytes, &folderRefused)) return true;
    return held_->exists && folderRefused && RewriteInPlace(held_->path, held_->bytes, bytes);
}

std::string LastSaveFailure() { return lastFailure; }

bool SaveFile(const std::string& path, const std::string& bytes) {
    const std::wstring target = SystemPath(path);
    lastFailure.clear();
    const std::optional<Handle> lock = TakeSaversLock(target);
    if (!lock) return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return GetLastError() == ERROR_FILE_NOT_FOUND ? ReplaceWith(target, false, bytes) : Failed("GetFileAttributesW");
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) {
        lastFailure = "a folder, a link or a read-only file";
        return false;
    }
    return ReplaceWith(target, true, bytes);
}

// A program folder that takes a new file is the user's: a probe file, gone as it is closed.
bool ProgramFolderIsTheUsers(const std::string& programDirectory, const std::string& fileName) {
    const std::wstring folder = SystemPath(programDirectory + "/");
    Handle file(CreateFileW((folder + Wide(fileName)).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Valid()) return true;
    const std::wstring probe = folder + L"veltany-probe." + std::to_wstring(GetCurrentProcessId());
    Handle made(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return made.Valid();
}

const char* const NewFileLineEnd = "\r\n";
const char PathSeparator = '\\';

// The user's roaming application data, where Windows programs keep their settings, as the
// system knows it (the environment may say anything, or nothing).
std::string UserSettingsFolder() {
    wchar_t* data = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &data) == S_OK && data && *data) {
        folder = Narrow(data) + "\\Veltany";
    }
    CoTaskMemFree(data);
    return folder;
}

void MakeFoldersFor(const std::string& path) {
    const std::wstring wide = SystemPath(path);
    for (std::size_t at = wide.find(L'\\', 1); at != std::wstring::npos; at = wide.find(L'\\', at + 1)) {
        const std::wstring folder = wide.substr(0, at);
        if (folder.back() != L':' && folder.back() != L'\\') CreateDirectoryW(folder.c_str(), nullptr);  // not a drive
    }
}

}  // namespace veltany::platform
