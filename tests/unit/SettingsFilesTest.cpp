// The settings files through the platform's part, built and run on every platform: what a user
// keeps in "option.ini" must come back the same from a Linux and a Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "animation/AnimationState.h"
#include "platform/SettingsFiles.h"
#include "settings/IniFile.h"
#include "settings/Params.h"

namespace fs = std::filesystem;
using veltany::AnimationState;
using veltany::settings::IniWriteError;

namespace {

// ASCII text as UTF-16 (little-endian) with its byte-order mark.
std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += {c, '\0'};
    return bytes;
}

AnimationState State(int time, int rm) {
    AnimationState s;
    s.time = time;
    s.rm = rm;
    return s;
}

}  // namespace

// Lines as a new file on this platform ends them.
static std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + veltany::platform::NewFileLineEnd;
    return text;
}

TEST(SettingsFiles, TheFirstSaveMakesTheFileAndNothingElse) {
    TempFolder dir;
    // As the program names it: its folder with its own separator, then one more.
    const std::string path = dir.File("") + "/option.ini";
    AnimationState s = State(5, 3);
    veltany::settings::ReadParams(s, path);  // no file: the fields stay
    EXPECT_EQ(s.time, 5);
    veltany::settings::WriteParams(State(12, 4), path);
    EXPECT_EQ(Slurp(path), Lines({"[FORM1]", "time_sec=12", "mode=4"}));  // a new file: the platform's line ends
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"option.ini"});  // no temporary, no lock left
    AnimationState back;
    veltany::settings::ReadParams(back, path);
    EXPECT_EQ(back.time, 12);
    EXPECT_EQ(back.rm, 4);
    veltany::settings::WriteParams(State(13, 1), path);  // the file there now: replaced
    EXPECT_EQ(Slurp(dir.File("option.ini")), Lines({"[FORM1]", "time_sec=13", "mode=1"}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"option.ini"});
}

// The user's own lines, line ends and encoding stay; only the two values change.
TEST(SettingsFiles, ASaveChangesOnlyTheValues) {
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"other sections and CRLF", "; mine\r\n[other]\r\nmode=9\r\n[FORM1]\r\nmode=1\r\ntime_sec=2\r\n",
         "; mine\r\n[other]\r\nmode=9\r\n[FORM1]\r\nmode=3\r\ntime_sec=7\r\n"},
        {"UTF-16 with its mark", Utf16("[FORM1]\nmode=1\n"), Utf16("[FORM1]\nmode=3\ntime_sec=7\n")},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string path = dir.File("option.ini");
        Put(path, c.before);
        AnimationState s;
        veltany::settings::ReadParams(s, path);
        EXPECT_EQ(s.rm, 1) << c.what;
        veltany::settings::WriteParams(State(7, 3), path);
        EXPECT_EQ(Slurp(path), c.after) << c.what;
        EXPECT_EQ(dir.Names().size(), 1u) << c.what;
    }
}

TEST(SettingsFiles, AFolderInTheFilesPlaceIsNeverWrittenThrough) {
    TempFolder dir;
    const std::string path = dir.File("option.ini");
    fs::create_directory(path);
    Put(dir.File("option.ini/keep"), "mine");
    EXPECT_THROW(veltany::settings::WriteParams(State(1, 1), path), IniWriteError);
    EXPECT_FALSE(veltany::platform::SaveFile(path, "bytes"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(Slurp(dir.File("option.ini/keep")), "mine");
    AnimationState s = State(4, 2);
    veltany::settings::ReadParams(s, path);  // read as no file
    EXPECT_EQ(s.time, 4);
}

TEST(SettingsFiles, AWholeFileReplacesTheOldOne) {
    TempFolder dir;
    const std::string path = dir.File("shot.png");
    Put(path, std::string(100000, 'x'));
    EXPECT_TRUE(veltany::platform::SaveFile(path, "picture"));
    EXPECT_EQ(Slurp(path), "picture");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"shot.png"});
}

TEST(SettingsFiles, ReadingStopsWhereAsked) {
    TempFolder dir;
    const std::string path = dir.File("big");
    Put(path, std::string(300000, 'a'));
    std::size_t seen = 0, chunks = 0;
    veltany::platform::ReadFileChunks(path, 1u << 30, [&](std::string_view bytes) {
        seen += bytes.size();
        return ++chunks < 2;
    });
    EXPECT_EQ(chunks, 2u);
    EXPECT_LT(seen, 300000u);
    seen = 0;
    veltany::platform::ReadFileChunks(path, 1u << 30, [&](std::string_view bytes) {
        seen += bytes.size();
        return true;
    });
    EXPECT_EQ(seen, 300000u);
}

TEST(SettingsFiles, TheConfigurationFolderIsMadeAtTheFirstSave) {
    TempFolder dir;
    const std::string path = dir.File("config") + "/veltany/option.ini";
    veltany::settings::WriteParams(State(0, 2), veltany::settings::SettingsLocation{path, true});
    EXPECT_EQ(Slurp(path), Lines({"[FORM1]", "time_sec=0", "mode=2"}));
    // The program's own folder, when it takes a new file, is where the settings live.
    EXPECT_TRUE(veltany::platform::ProgramFolderIsTheUsers(dir.File(""), "option.ini"));
}
