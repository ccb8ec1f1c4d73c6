// Saves that fail, or must keep what the user set up around the file: afterwards the file holds
// its old bytes or the whole new ones, the failure is reported exactly when the values are not
// in it, and owner, mode and links are as before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "settings/IniFile.h"
#include "settings/Params.h"
#include "platform/linux/files/SafeWrite.h"

namespace fs = std::filesystem;
using veltany::AnimationState;
using veltany::settings::IniWriteError;

namespace {

constexpr uid_t Nobody = 65534;
// A team: a group of its own, and a member of it who is neither root nor nobody.
constexpr gid_t Team = 4200;
constexpr uid_t Member = 4201;

// Who saves: root, nobody, or the team's member (in the team's group too).
enum class Saver { Root, AsNobody, AsMember };

struct stat Stat(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

// Saves rm 3 and time 1050 (as nobody or the team's member when asked, since root ignores
// permissions): 0 saved, 1 "Unable to write to" the path with the failure's cause, 2 anything
// else, 3 the message without its cause.
int SaveAs(const std::string& path, Saver who) {
    auto save = [&] {
        AnimationState s;
        s.rm = 3;
        s.time = 1050;
        try {
            veltany::settings::WriteParams(s, path);
            return 0;
        } catch (const IniWriteError& e) {
            if (std::string(e.what()) != "Unable to write to " + path) return 2;
            return e.Cause().empty() ? 3 : 1;
        }
    };
    if (who == Saver::Root) return save();
    const pid_t pid = fork();
    if (pid == 0) {
        const gid_t team[] = {Team};
        const bool member = who == Saver::AsMember;
        if (setgroups(member ? 1 : 0, team) != 0 || setgid(member ? Member : Nobody) != 0 ||
            setuid(member ? Member : Nobody) != 0) {
            _exit(99);
        }
        _exit(save());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "veltany-save-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        chmod(path_.c_str(), 0777);
    }
    ~Scratch() {
        if (mounted_) umount(path_.c_str());
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A small filesystem of its own, so that it can be filled up.
    bool MountTmpfs(const char* size) {
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, size) == 0;
        chmod(path_.c_str(), 0777);
        return mounted_;
    }
    std::string File(const char* name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
    bool mounted_ = false;
};

// One page exactly: the new values make it three bytes longer, so a rewrite needs a new block.
const std::string Head = "; mine\n[FORM1]\n";
const std::string Values = "time_sec=1\nmode=1\n";
const std::string Tail = std::string(4096 - Head.size() - Values.size() - 1, '#') + "\n";
const std::string Old = Head + Values + Tail;
const std::string New = Head + "time_sec=1050\nmode=3\n" + Tail;
constexpr off_t Growth = 3;

}  // namespace

TEST(SafeSave, FailingOrGuardedSavesKeepTheFileWholeAndReportExactly) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: mounts a tmpfs, changes owners, drops to nobody and to a member of a team";
    struct Case {
        const char* what;
        std::function<void(Scratch&, const std::string&)> make;
        Saver who;
        bool saved;  // whether the new values must be in the file
    };
    const Case cases[] = {
        {"a full disk",
         [](Scratch& d, const std::string& path) {
             ASSERT_TRUE(d.MountTmpfs("size=4m"));
             Put(path, Old);
             const int filler = open(d.File("filler").c_str(), O_WRONLY | O_CREAT, 0600);
             const std::string block(4096, 'x');
             while (write(filler, block.data(), block.size()) > 0) {
             }
             close(filler);
             ASSERT_EQ(fs::space(d.Path()).available, 0u);
         },
         Saver::Root, false},
        {"a read-only file in a writable folder",
         [](Scratch&, const std::string& path) {
             Put(path, Old);
             ASSERT_EQ(0, chown(path.c_str(), Nobody, Nobody));
             chmod(path.c_str(), 0444);
         },
         Saver::AsNobody, false},
        {"another user's file saved as root",
         [](Scratch&, const std::string& path) {
             Put(path, Old);
             ASSERT_EQ(0, chown(path.c_str(), Nobody, Nobody));
             chmod(path.c_str(), 0640);
         },
         Saver::Root, true},
        {"another user's file in the team's shared folder, saved by another of the team",
         [](Scratch& d, const std::string& path) {
             // Group-writable, not sticky: the member may make a file there and rename it over
             // the other's, but cannot give it the other's owner.
             ASSERT_EQ(0, chown(d.Path().c_str(), 0, Team));
             chmod(d.Path().c_str(), 0770);
             Put(path, Old);
             ASSERT_EQ(0, chown(path.c_str(), Nobody, Team));
             chmod(path.c_str(), 0660);
         },
         Saver::AsMember, true},
        {"a hard link",
         [](Scratch& d, const std::string& path) {
             Put(path, Old);
             fs::create_hard_link(path, d.File("other-name.ini"));
         },
         Saver::Root, true},
        {"a read-only file saved as root",
         [](Scratch&, const std::string& path) {
             Put(path, Old);
             chmod(path.c_str(), 0444);
         },
         Saver::Root, false},
        {"another user's link, in a shared folder, to a file of root's",
         [](Scratch& d, const std::string& path) {
             const std::string mine = d.File("private/root.conf");
             fs::create_directory(d.File("private"));
             chmod(d.File("private").c_str(), 0700);
             Put(mine, Old);
             ASSERT_EQ(0, symlink(mine.c_str(), path.c_str()));
             ASSERT_EQ(0, lchown(path.c_str(), Nobody, Nobody));
         },
         Saver::Root, false},
        {"a huge sparse file",
         [](Scratch&, const std::string& path) {
             Put(path, "[FORM1]\nmode=2\n");
             fs::resize_file(path, 3ull << 30);
         },
         Saver::Root, false},
    };
    for (const Case& c : cases) {
        Scratch dir;
        const std::string path = dir.File("option.ini");
        c.make(dir, path);
        if (::testing::Test::HasFatalFailure()) return;
        const struct stat before = Stat(path);
        const bool huge = before.st_size > (1 << 30);
        const std::string oldBytes = huge ? "" : Slurp(path);
        const int rc = SaveAs(path, c.who);
        ASSERT_NE(rc, 2) << c.what << ": the failure named the wrong file";
        const struct stat after = Stat(path);
        const std::string bytes = huge ? "" : Slurp(path);
        const bool hasNew = !huge && bytes == New;
        ASSERT_TRUE(huge || oldBytes == Old) << c.what;
        EXPECT_TRUE(hasNew || bytes == oldBytes) << c.what << ": the file holds neither the old nor the new bytes";
        EXPECT_EQ(rc == 0, hasNew) << c.what << ": the report does not match the file";
        if (c.saved) {
            EXPECT_TRUE(hasNew) << c.what << ": not saved";
        }
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << c.what;
        EXPECT_EQ(after.st_size, before.st_size + (hasNew ? Growth : 0)) << c.what;
        EXPECT_LE(after.st_blocks, before.st_blocks + 16) << c.what << ": the file's holes were filled";
        if (fs::exists(dir.File("other-name.ini"))) {
            EXPECT_EQ(Slurp(dir.File("other-name.ini")), bytes) << c.what;
        }
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            EXPECT_EQ(entry.path().string().find(".veltany-save."), std::string::npos) << c.what << ": a temporary was left";
            EXPECT_EQ(entry.path().string().find(".veltany-lock"), std::string::npos) << c.what << ": the lock was left";
        }
    }
}

TEST(SafeSave, AHugeFileStartsWithTheDefaultsWithoutBeingHeld) {
    Scratch dir;
    const std::string path = dir.File("option.ini");
    Put(path, "");
    fs::resize_file(path, 100ull << 30);  // sparse: no real blocks
    AnimationState s;
    s.rm = 2;
    veltany::settings::ReadParams(s, path);
    EXPECT_EQ(s.rm, 2);
    EXPECT_EQ(SaveAs(path, Saver::Root), 1);
    EXPECT_EQ(fs::file_size(path), 100ull << 30);
}

TEST(SafeSave, AStrayTemporaryOfOursIsRemovedAndAForeignOneKept) {
    Scratch dir;
    const std::string path = dir.File("option.ini");
    Put(path, Old);
    const std::string temp = veltany::platform::TemporaryFor(path) + "Ab3xYz";  // as mkostemp names ours
    Put(temp, "half a save");
    // The user's own files that merely begin like ours stay.
    const std::string prefix = veltany::platform::TemporaryFor(path);
    const std::string mine[] = {prefix + "my-notes-2025", prefix + "txt", prefix + "Ab3xYz7", prefix};
    for (const std::string& name : mine) Put(name, "the user's");
    EXPECT_EQ(SaveAs(path, Saver::Root), 0);
    EXPECT_EQ(Slurp(path), New);
    EXPECT_FALSE(fs::exists(temp));
    for (const std::string& name : mine) EXPECT_EQ(Slurp(name), "the user's") << name;
    for (const std::string& name : mine) fs::remove(name);
    // A folder of that name is not ours to remove; the save still goes by a name of its own.
    fs::create_directory(temp);
    Put(path, Old);
    EXPECT_EQ(SaveAs(path, Saver::Root), 0);
    EXPECT_EQ(Slurp(path), New);
    EXPECT_TRUE(fs::is_directory(temp));
}

// Anyone who may read the folder can hold a flock on it: that never holds a save up (a close, or
// an ending on a signal, would never finish); a save's own lock is a file in the folder, which
// only those who may write there can make.
TEST(SafeSave, AForeignHoldOfTheFoldersLockDelaysASaveButNeverStopsIt) {
    Scratch dir;
    const std::string path = dir.File("option.ini");
    Put(path, Old);
    const int held = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // another open of the folder: its own lock, as another process's
    EXPECT_EQ(SaveAs(path, Saver::Root), 0);
    EXPECT_EQ(Slurp(path), New);
    EXPECT_TRUE(veltany::platform::SaveFile(dir.File("shot.png"), "picture"));
    EXPECT_EQ(Slurp(dir.File("shot.png")), "picture");
    close(held);
}

// What a user set on the file beyond its mode stays: extended attributes and the ACL that lives
// in one (or, where they cannot be carried over, the file is rewritten in place).
TEST(SafeSave, ExtendedAttributesAndAclsStay) {
    Scratch dir;
    const std::string path = dir.File("option.ini");
    Put(path, Old);
    chmod(path.c_str(), 0640);
    if (setxattr(path.c_str(), "user.note", "mine", 4, 0) != 0) GTEST_SKIP() << "no user attributes on this file system";
    const bool acl = std::system(("setfacl -m u:daemon:rw " + path + " 2>/dev/null").c_str()) == 0;
    auto attributes = [&] {
        char names[1024] = {};
        const ssize_t n = listxattr(path.c_str(), names, sizeof names);
        return std::string(names, n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    const std::string before = attributes();
    const struct stat old = Stat(path);
    EXPECT_EQ(SaveAs(path, Saver::Root), 0);
    EXPECT_EQ(Slurp(path), New);
    EXPECT_EQ(attributes(), before);
    char note[8] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.note", note, sizeof note), 4);
    EXPECT_STREQ(note, "mine");
    EXPECT_EQ(Stat(path).st_mode, old.st_mode) << "the group's bits changed";
    if (acl) {
        EXPECT_NE(before.find("system.posix_acl_access"), std::string::npos);
    }
}

TEST(SafeSave, Utf16FilesAreReadAndWrittenBackInUtf16) {
    auto utf16 = [](const std::u16string& text, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : text) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += bigEndian ? hi : lo;
            out += bigEndian ? lo : hi;
        }
        return out;
    };
    for (bool bigEndian : {false, true}) {
        Scratch dir;
        const std::string path = dir.File("option.ini");
        // Cyrillic, a character beyond the BMP, and a lone surrogate must all come back as they were.
        Put(path, utf16(u"; Вельтаны \U0001F600 \xD800!\r\n[FORM1]\r\nmode=4\r\n", bigEndian));
        AnimationState s;
        veltany::settings::ReadParams(s, path);
        EXPECT_EQ(s.rm, 4);
        s.rm = 2;
        s.time = 30;
        veltany::settings::WriteParams(s, path);
        EXPECT_EQ(Slurp(path), utf16(u"; Вельтаны \U0001F600 \xD800!\r\n[FORM1]\r\nmode=2\r\ntime_sec=30\r\n", bigEndian))
            << (bigEndian ? "big-endian" : "little-endian");
    }
}

// Root's save in a user's folder (sudo -E keeps his HOME; sudo of the program in his clone saves
// beside it): what it makes there, folders and file, is the user's with the folder's group, so
// that he may still enter his ~/.config and save again himself.
TEST(SafeSave, WhatRootMakesInAUsersFolderIsHis) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: saves as root in a folder of another user's, then saves as him";
    using veltany::platform::SaveResult;
    namespace settings = veltany::settings;
    // The same save as root, then as the folder's owner alone (no groups beyond his own).
    auto asMember = [](const std::function<bool()>& save) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(Member) != 0 || setuid(Member) != 0) _exit(99);
            _exit(save() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    };
    auto writeParams = [](const settings::SettingsLocation& where, int mode) {
        AnimationState s;
        s.rm = mode;
        try {
            settings::WriteParams(s, where);
            return true;
        } catch (const IniWriteError&) {
            return false;
        }
    };
    struct Case {
        const char* what;
        std::vector<std::string> made;  // in the user's folder, the file last
        std::function<bool(const std::string& folder, int mode)> save;
        std::string saved;  // what the file holds after the user's save of mode 2
    };
    const Case cases[] = {
        {"sudo -E veltany with no ~/.config yet",
         {".config", ".config/veltany", ".config/veltany/option.ini"},
         [&](const std::string& home, int mode) {
             const std::string folder = veltany::platform::ConfigurationFolder(nullptr, home.c_str()) + "/veltany";
             return writeParams(settings::LocateSettings(home + "/clone/", false, folder), mode);
         },
         "\nmode=2\n"},
        {"sudo of the program in the user's clone with no option.ini",
         {"option.ini"},
         [&](const std::string& clone, int mode) {
             const std::string beside = clone + "/";
             const auto where = settings::LocateSettings(
                 beside, veltany::platform::ProgramFolderIsTheUsers(beside, "option.ini"), "/nowhere");
             return !where.inConfigFolder && writeParams(where, mode);
         },
         "\nmode=2\n"},
        {"sudo veltany-add-to-xscreensaver with no ~/.xscreensaver yet",
         {".xscreensaver"},
         [](const std::string& home, int mode) {
             auto target = veltany::platform::OpenForSave(home + "/.xscreensaver", 1 << 20);
             const std::string text = "programs: mode " + std::to_string(mode) + "\n";
             return target && veltany::platform::SaveOverRead(*target, text) == SaveResult::Saved;
         },
         "programs: mode 2\n"},
    };
    const mode_t mask = umask(0);
    umask(mask);
    for (const Case& c : cases) {
        Scratch dir;
        const std::string folder = dir.File("home");
        fs::create_directory(folder);
        ASSERT_EQ(0, chown(folder.c_str(), Member, Team));  // a group that is neither root's nor his own
        chmod(folder.c_str(), 0700);
        ASSERT_TRUE(c.save(folder, 1)) << c.what << ": " << veltany::platform::LastSaveFailure();
        for (const std::string& name : c.made) {
            const struct stat st = Stat(folder + "/" + name);
            const bool file = &name == &c.made.back();
            EXPECT_EQ(st.st_uid, Member) << c.what << ": " << name << " is not the user's";
            EXPECT_EQ(st.st_gid, Team) << c.what << ": " << name << " is not in the folder's group";
            EXPECT_EQ(st.st_mode & 07777, (file ? 0666u : 0700u) & ~mask) << c.what << ": " << name;
        }
        EXPECT_EQ(asMember([&] { return c.save(folder, 2); }), 0) << c.what << ": the user's own save then failed";
        EXPECT_NE(Slurp(folder + "/" + c.made.back()).find(c.saved), std::string::npos) << c.what;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            EXPECT_EQ(entry.path().string().find(".veltany-lock"), std::string::npos) << c.what << ": the lock was left";
        }
    }
}
