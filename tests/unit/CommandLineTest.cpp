#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace veltany {
namespace {

Options Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "veltany");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

// The lines XScreenSaver, its settings program and the other hosts build, and what a user types.
TEST(CommandLine, AcceptsEveryHostsLineAndRefusesWhatMakesNoSense) {
    struct Case {
        std::vector<std::string> words;
        Options::Action action;
        bool root;
        unsigned long windowId;
        int scale;
    };
    const Case cases[] = {
        {{}, Options::Action::Run, false, 0, 1},
        {{"--root"}, Options::Action::Run, true, 0, 1},
        {{"-root"}, Options::Action::Run, true, 0, 1},
        {{"--root", "--window-id", "0x1e00007"}, Options::Action::Run, true, 0x1e00007, 1},  // the preview
        {{"-root", "-window-id", "31457287"}, Options::Action::Run, true, 31457287, 1},
        {{"--window-id=0x10"}, Options::Action::Run, false, 0x10, 1},
        {{"-window"}, Options::Action::Run, false, 0, 1},
        {{"--window", "--scale", "3"}, Options::Action::Run, false, 0, 3},
        {{"--scale=2"}, Options::Action::Run, false, 0, 2},
        {{"-h"}, Options::Action::Help, false, 0, 1},
        {{"--help"}, Options::Action::Help, false, 0, 1},
        {{"--version"}, Options::Action::Version, false, 0, 1},
        {{"--scale", "9"}, Options::Action::Error, false, 0, 1},
        {{"--scale"}, Options::Action::Error, false, 0, 1},
        {{"--fullscreen", "--scale", "2"}, Options::Action::Error, false, 0, 1},
        {{"--root", "--fullscreen"}, Options::Action::Error, false, 0, 1},
        {{"--window-id", "7", "--scale", "2"}, Options::Action::Error, false, 0, 1},
        {{"--root", "--window"}, Options::Action::Error, false, 0, 1},
        {{"--window-id", "nowhere"}, Options::Action::Error, false, 0, 1},
        {{"--bogus"}, Options::Action::Error, false, 0, 1},
        {{"stray"}, Options::Action::Error, false, 0, 1},
        {{"--", "--root"}, Options::Action::Error, false, 0, 1},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        const Options o = Parse(c.words);
        EXPECT_EQ(o.action, c.action) << line << o.error;
        if (c.action != Options::Action::Run) continue;
        EXPECT_EQ(o.root, c.root) << line;
        EXPECT_EQ(o.windowId, c.windowId) << line;
        EXPECT_EQ(o.scale, c.scale) << line;
    }
}

TEST(CommandLine, TheHostsSettingsOverrideTheSavedOnes) {
    Options o = Parse({"--root", "--period", "30", "--mode", "2", "--no-text"});
    ASSERT_EQ(o.action, Options::Action::Run) << o.error;
    EXPECT_EQ(o.period, 30);
    EXPECT_EQ(o.mode, 2);
    EXPECT_FALSE(o.text);
    o = Parse({"-period", "0"});
    EXPECT_EQ(o.period, 0);
    EXPECT_FALSE(o.mode.has_value());
    EXPECT_TRUE(o.text);
    for (auto bad : {std::vector<std::string>{"--mode", "5"}, {"--mode", "-1"}, {"--period", "-3"}, {"--period", "x"}}) {
        EXPECT_EQ(Parse(bad).action, Options::Action::Error) << bad[0] << " " << bad[1];
    }
}

TEST(CommandLine, HelpNamesEveryOptionOnLinesOfAtMost79Columns) {
    const std::string usage = Usage();
    for (const char* name : {"--fullscreen", "--scale N", "--window", "--root", "--window-id ID", "--period S",
                             "--mode N", "--no-text", "--help", "--version"}) {
        EXPECT_NE(usage.find(std::string("  ") + name + " "), std::string::npos) << name;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    }
}

}  // namespace
}  // namespace veltany
