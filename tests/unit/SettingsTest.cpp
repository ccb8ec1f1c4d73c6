/*
 * Checks loading and saving of the two animation settings, `rm` and `time`, against real files in
 * temporary folders. Most tests put a file, link or folder in place, run `ReadParams` or
 * `WriteParams` on it, and compare the resulting bytes or the `IniWriteError` with what is
 * expected. Cases that depend on file permissions run in a forked child that has given up root,
 * which reports back through its exit code. Other tests check which path `LocateSettings` picks,
 * and how the file beside the program gives way to the user's own copy.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "TestFiles.h"
#include "platform/linux/files/SafeWrite.h"
#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "settings/IntegerText.h"
#include "settings/Params.h"

namespace fs = std::filesystem;
using veltany::AnimationState;
using veltany::settings::IniWriteError;

namespace {

// Runs f as the unprivileged user "nobody" (root ignores permissions); its exit code.
template <typename F>
int AsNobody(F f) {
    // The child works on a copy of this process's memory, so `f` can read what it captured, but
    // its changes to variables never come back. Only its exit code and what it does to the file
    // system do.
    const pid_t pid = fork();
    if (pid == 0) {
        // The group has to go first: once the user id is no longer root's, the process may not
        // change its group. 99 lies outside the codes the callers' functions return, so a failed
        // switch can't pass for a result.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
        _exit(f());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 98 stands for a child that did not exit by itself, for example one killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

}  // namespace

TEST(Params, FirstRunHasDefaultsAndTheFirstSaveCreatesTheFile) {
    TempFolder dir;
    const std::string path = veltany::settings::LocateSettings(dir.Path().string() + "/").path;
    EXPECT_EQ(path, dir.Path().string() + "/option.ini");
    AnimationState s;
    veltany::settings::ReadParams(s, path);
    EXPECT_EQ(s.time, 0);
    EXPECT_EQ(s.rm, 0);
    veltany::settings::WriteParams(s, path);
    EXPECT_EQ(Slurp(dir.File("option.ini")), "[FORM1]\ntime_sec=0\nmode=0\n");
    s.time = -20;
    s.rm = 9;
    veltany::settings::WriteParams(s, path);
    AnimationState back;
    veltany::settings::ReadParams(back, path);
    EXPECT_EQ(back.time, -20);
    EXPECT_EQ(back.rm, 9);
}

TEST(Params, UnreadableValuesKeepTheCurrentOnes) {
    TempFolder dir;
    const std::string path = dir.File("option.ini");
    // In turn: text that is no number and a hex prefix without digits, an empty file, a lone byte
    // order mark, a key with no value, and 2147483648, one more than an `int32_t` holds.
    for (const char* content : {"[FORM1]\nmode=abc\ntime_sec=0x\n", "", "\xEF\xBB\xBF", "[FORM1]\nmode=\n",
                                "[FORM1]\nmode=2147483648\n"}) {
        Put(path, content);
        // Both start away from their default of 0, so a read that reset them would show.
        AnimationState s;
        s.rm = 3;
        s.time = 12;
        veltany::settings::ReadParams(s, path);
        EXPECT_EQ(s.rm, 3) << content;
        EXPECT_EQ(s.time, 12) << content;
    }
    // `$` marks hexadecimal, and the 32 bits are taken as signed: 0xFFFFFFEC is 4294967276, and
    // less 4294967296 that is -20.
    Put(path, "[FORM1]\ntime_sec=$FFFFFFEC\n");
    AnimationState s;
    veltany::settings::ReadParams(s, path);
    EXPECT_EQ(s.time, -20);
}

// Every hostile "option.ini": what loading gives, and what a later save (rm 3, time 7) leaves.
TEST(Params, HostileFilesLoadTheirDefaultsAndSavesKeepOrFail) {
    TempFolder dir;
    const std::string path = dir.File("option.ini");
    const std::string bom = "\xEF\xBB\xBF";
    // The length is given because the text holds NULs, at which a plain C string would end. The
    // NUL and 0x01 before `[FORM1]` keep that line from counting as a section header, so the save
    // appends a section of its own.
    const std::string junk("\0\x01[FORM1]\0mode=\xFF\n", 17);
    const std::string big(100u << 20, 'a');
    const std::string added = "[FORM1]\ntime_sec=7\nmode=3\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        int32_t rm, time;                      // after loading over rm 1, time 0
        std::optional<std::string> saved;      // the file after saving; nothing when the save must fail
        bool asNobody = false;                 // must be unprivileged: as root, run as nobody
    };
    // A value is replaced where it stands and a missing key goes at the end of its section, hence
    // `mode` before `time_sec` wherever `mode` was there already. With duplicates the first match
    // counts, whatever its letter case: `[form1]` gives mode 2, and the `time_sec=9` in the second
    // section is neither read nor changed.
    const Case cases[] = {
        {"empty", [&] { Put(path, ""); }, 1, 0, added},
        {"only a BOM", [&] { Put(path, bom); }, 1, 0, bom + added},
        {"no newline at the end", [&] { Put(path, "[FORM1]\nmode=2"); }, 2, 0, "[FORM1]\nmode=3\ntime_sec=7\n"},
        {"a 100 MB file", [&] { Put(path, big); }, 1, 0, big + "\n" + added},
        {"binary junk with NULs", [&] { Put(path, junk); }, 1, 0, junk + added},
        {"a line of 1 MB", [&] { Put(path, "[FORM1]\nmode=" + std::string(1 << 20, '7') + "\n"); }, 1, 0,
         "[FORM1]\nmode=3\ntime_sec=7\n"},
        {"duplicate sections and keys", [&] { Put(path, "[form1]\nmode=2\nMODE=4\n[FORM1]\ntime_sec=9\n"); }, 2, 0,
         "[form1]\nmode=3\nMODE=4\ntime_sec=7\n[FORM1]\ntime_sec=9\n"},
        {"a symbolic link to a file", [&] { Put(dir.File("real.ini"), "[FORM1]\nmode=4\n");
                                           fs::create_symlink(dir.File("real.ini"), path); }, 4, 0,
         "[FORM1]\nmode=3\ntime_sec=7\n"},
        {"a folder", [&] { fs::create_directory(path); }, 1, 0, std::nullopt},
        {"a FIFO", [&] { mkfifo(path.c_str(), 0644); }, 1, 0, std::nullopt},
        {"a dangling link", [&] { fs::create_symlink(dir.File("nowhere"), path); }, 1, 0, std::nullopt},
        {"unreadable (mode 000)", [&] { Put(path, "[FORM1]\nmode=2\n"); chmod(path.c_str(), 0); }, 1, 0,
         std::nullopt, true},
    };
    // `TempFolder` lets only its owner in. Opened up, the folder is no obstacle to nobody, so the
    // refusal in the mode 000 case comes from the file's own mode.
    chmod(dir.Path().c_str(), 0777);
    for (const Case& c : cases) {
        std::error_code ec;
        // Removes a link itself and not its target, so `real.ini` stays for the cases after it.
        fs::remove_all(path, ec);
        c.make();
        // What the file holds, read even where its mode forbids it to its owner.
        std::string before;
        // `is_regular_file` follows links, so a link needs its own test. A folder, a FIFO and a
        // dangling link match neither branch and leave `before` empty.
        if (fs::is_regular_file(path) && !fs::is_symlink(path)) {
            const auto mode = fs::status(path).permissions();
            fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
            before = Slurp(path);
            // The mode must be back before the load, or the unreadable case would be readable to
            // its owner.
            fs::permissions(path, mode);
        } else if (fs::is_regular_file(path)) {
            before = Slurp(path);
        }
        // Runs in a child when it must be unprivileged; a FIFO that blocked would hang until ctest's timeout.
        auto loadAndSave = [&]() -> int {
            AnimationState s;
            s.rm = 1;
            veltany::settings::ReadParams(s, path);
            // Results travel as exit codes, since a failed expectation inside a child would be
            // lost to the parent: 0 saved, 1 refused with the right message, 10 wrong values
            // loaded, 11 wrong message.
            if (s.rm != c.rm || s.time != c.time) return 10;
            s.rm = 3;
            s.time = 7;
            try {
                veltany::settings::WriteParams(s, path);
                return 0;
            } catch (const IniWriteError& e) {
                return std::string(e.what()) == "Unable to write to " + path ? 1 : 11;
            }
        };
        // An ordinary user is bound by the file's mode already; root is not, and runs it as nobody.
        const int rc = c.asNobody && geteuid() == 0 ? AsNobody(loadAndSave) : loadAndSave();
        ASSERT_NE(rc, 10) << c.what << ": loading gave the wrong values";
        ASSERT_NE(rc, 11) << c.what << ": the failure named the wrong file";
        if (c.saved) {
            EXPECT_EQ(rc, 0) << c.what;
            EXPECT_TRUE(Slurp(path) == *c.saved) << c.what;  // no dump of 100 MB on failure
        } else {
            EXPECT_EQ(rc, 1) << c.what << ": the save did not report its failure";
            if (fs::is_regular_file(path)) {
                // Gives the owner access again, without which an ordinary user could not read the
                // file back to compare it.
                chmod(path.c_str(), 0600);
                EXPECT_TRUE(Slurp(path) == before) << c.what << ": the file was changed";
            }
        }
        // Catches a temporary file that a save, finished or refused, did not clear away.
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            EXPECT_TRUE(entry.path().filename() == "option.ini" || entry.path().filename() == "real.ini")
                << c.what << ": left behind " << entry.path();
        }
    }
}

TEST(Params, FolderOrDeviceIsNeverWrittenThrough) {
    TempFolder dir;
    const std::string path = dir.File("option.ini");
    fs::create_directory(path);
    AnimationState s;
    try {
        veltany::settings::WriteParams(s, path);
        FAIL() << "a folder was written";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
        // `what()` names only the path; the reason is kept apart in `Cause()`.
        EXPECT_FALSE(e.Cause().empty()) << "the refusal lost its reason";
    }
    EXPECT_TRUE(fs::is_directory(path));
    // The device accepts and discards whatever is written, so a save that merely opened and wrote
    // would seem to succeed while the settings were lost.
    EXPECT_THROW(veltany::settings::WriteParams(s, "/dev/null"), IniWriteError);
}

TEST(Params, ALinkIsWrittenThroughToItsFile) {
    TempFolder dir;
    Put(dir.File("real.ini"), "[x]\ny=1\n");
    fs::create_symlink(dir.File("real.ini"), dir.File("option.ini"));
    AnimationState s;
    s.rm = 2;
    veltany::settings::WriteParams(s, dir.File("option.ini"));
    // A save that renamed a new file over the path would have replaced the link with a plain file.
    EXPECT_TRUE(fs::is_symlink(dir.File("option.ini")));
    EXPECT_EQ(Slurp(dir.File("real.ini")), "[x]\ny=1\n[FORM1]\ntime_sec=0\nmode=2\n");
}

TEST(Params, ReadOnlyFolderWithAWritableFileIsRewrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the save as nobody";
    TempFolder dir;
    const std::string path = dir.File("option.ini");
    Put(path, "; keep me\n[FORM1]\nmode=1\n");
    chmod(path.c_str(), 0666);
    // Nobody can neither create nor rename anything in this folder but may write the file, which
    // leaves rewriting it in place as the only way to save.
    chmod(dir.Path().c_str(), 0755);
    const int rc = AsNobody([&] {
        AnimationState s;
        s.rm = 4;
        s.time = 30;
        try {
            veltany::settings::WriteParams(s, path);
            return 0;
        } catch (const IniWriteError&) {
            return 1;
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Slurp(path), "; keep me\n[FORM1]\nmode=4\ntime_sec=30\n");
}

TEST(Params, ReadOnlyFolderWithoutTheFileFailsWithItsPath) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the save as nobody";
    TempFolder dir;
    chmod(dir.Path().c_str(), 0755);
    // The doubled slash is deliberate: the message must repeat the path exactly as given, not
    // tidied.
    const std::string path = dir.Path().string() + "//option.ini";
    const int rc = AsNobody([&] {
        AnimationState s;
        try {
            veltany::settings::WriteParams(s, path);
            return 0;
        } catch (const IniWriteError& e) {
            return std::string(e.what()) == "Unable to write to " + path ? 1 : 2;
        }
    });
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(fs::is_empty(dir.Path()));  // no file, and no temporary left behind
}

TEST(Params, SettingsLiveBesideTheProgramOrInTheUsersConfigurationFolder) {
    struct Case {
        const char* what;
        bool folderIsTheUsers;
        const char* xdg;
        const char* home;
        std::string path;
    };
    // A relative `XDG_CONFIG_HOME` is ignored in favour of `.config` under the home. Slashes at
    // the end are dropped before joining, so `/home/u//` gives `/home/u/.config` and `/` gives
    // `/.config`, not `//.config`.
    const Case cases[] = {
        {"a folder of one's own", true, "/home/u/.cfg", "/home/u", "/opt/mine/option.ini"},
        {"installed, XDG_CONFIG_HOME set", false, "/home/u/.cfg", "/home/u", "/home/u/.cfg/veltany/option.ini"},
        {"installed, XDG_CONFIG_HOME unset", false, nullptr, "/home/u", "/home/u/.config/veltany/option.ini"},
        {"installed, XDG_CONFIG_HOME relative", false, "cfg", "/home/u", "/home/u/.config/veltany/option.ini"},
        {"a home named with a slash at its end", false, nullptr, "/home/u//", "/home/u/.config/veltany/option.ini"},
        {"the root folder for a home", false, nullptr, "/", "/.config/veltany/option.ini"},
        {"XDG_CONFIG_HOME with a slash at its end", false, "/home/u/.cfg/", "/home/u", "/home/u/.cfg/veltany/option.ini"},
    };
    for (const Case& c : cases) {
        // Whether the folder is the user's is passed in here, so the table does not depend on the
        // machine's own folders.
        const auto where = veltany::settings::LocateSettings(
            "/opt/mine/", c.folderIsTheUsers, veltany::platform::ConfigurationFolder(c.xdg, c.home) + "/veltany");
        EXPECT_EQ(where.path, c.path) << c.what;
        EXPECT_EQ(where.inConfigFolder, !c.folderIsTheUsers) << c.what;
    }
    // A system folder is never taken for the user's, even by root, who may write it.
    EXPECT_TRUE(veltany::settings::LocateSettings("/usr/bin/").inConfigFolder);
}

// Beside a program whose folder may not be written, option.ini is read while the user's own copy
// is not there; the save goes to the user's, which from then on wins.
TEST(Params, TheFileBesideTheProgramIsReadUntilTheUsersOwnCopyIsThere) {
    TempFolder program, user;
    { std::ofstream(program.File("option.ini")) << "[FORM1]\nmode=3\ntime_sec=7\n"; }
    // The `veltany` folder does not exist yet, so the read below has to fall back to the program's
    // file and the save has to create the folder.
    const auto where = veltany::settings::LocateSettings(program.Path().string() + "/", false, user.File("veltany"));
    EXPECT_EQ(where.path, user.File("veltany") + "/option.ini");
    AnimationState s;
    veltany::settings::ReadParams(s, where);
    EXPECT_EQ(s.rm, 3);
    EXPECT_EQ(s.time, 7);
    s.rm = 4;
    veltany::settings::WriteParams(s, where);
    EXPECT_EQ(Slurp(program.File("option.ini")), "[FORM1]\nmode=3\ntime_sec=7\n");
    AnimationState again;
    veltany::settings::ReadParams(again, where);
    EXPECT_EQ(again.rm, 4);
    // With no folder for the user's settings, the file beside the program is still read.
    AnimationState nowhere;
    veltany::settings::ReadParams(nowhere, veltany::settings::LocateSettings(program.Path().string() + "/", false, ""));
    EXPECT_EQ(nowhere.rm, 3);
}

TEST(Params, TheFirstSaveMakesTheConfigurationFolder) {
    TempFolder dir;
    const std::string path = dir.File("config") + "/veltany/option.ini";
    AnimationState s;
    s.rm = 2;
    EXPECT_THROW(veltany::settings::WriteParams(s, path), IniWriteError);  // a plain path makes no folder
    // The `true` is `inConfigFolder`, which allows the save to make both missing levels, `config`
    // and `veltany`.
    veltany::settings::WriteParams(s, veltany::settings::SettingsLocation{path, true});
    EXPECT_EQ(Slurp(path), "[FORM1]\ntime_sec=0\nmode=2\n");
    // Exactly 0700: group and others get no access to the folder.
    EXPECT_EQ(fs::status(dir.File("config") + "/veltany").permissions() & fs::perms::all, fs::perms::owner_all);
}
