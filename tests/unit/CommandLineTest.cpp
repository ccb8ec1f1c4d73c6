#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"

namespace veltany {
namespace {

// The program name goes in before the pointers are collected, because inserting can move the
// strings and leave earlier pointers dangling. The closing null is not counted: for "--scale 3"
// argc is 3 and argv holds 4 entries. The pointers lead into this function's own copy of the
// words, so they are good only until it returns.
Options Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "veltany");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

// The lines XScreenSaver, its settings program and the other hosts build, and what a user types.
TEST(CommandLine, AcceptsEveryHostsLineAndRefusesWhatMakesNoSense) {
    // Every field of what a line asks for: a host's line read wrongly (a lost --no-text, a
    // window id taken for the root) runs the wrong thing without an error.
    struct Case {
        std::vector<std::string> words;
        Options::Action action;
        // From here on the defaults describe a plain windowed run, so a row lists values only as
        // far as the last field that differs. Rows that expect an error stop at the action.
        bool root = false;
        unsigned long windowId = 0;
        int scale = 1;
        bool fullscreen = false;
        // An empty optional means the line did not give the setting, which is not the same as
        // zero: "--period 0" must arrive as 0, not as nullopt.
        std::optional<int> period = std::nullopt;
        std::optional<int> mode = std::nullopt;
        bool text = true;
    };
    using A = Options::Action;
    const Case cases[] = {
        {{}, A::Run},
        // XScreenSaver's blanking line from veltany.xml, with each setting changed, and MATE's.
        {{"--root"}, A::Run, true},
        {{"--root", "--period", "30", "--mode", "2", "--no-text"}, A::Run, true, 0, 1, false, 30, 2, false},
        {{"--root", "--period", "0", "--mode", "4"}, A::Run, true, 0, 1, false, 0, 4},
        {{"-root", "-period", "300", "-no-text"}, A::Run, true, 0, 1, false, 300, std::nullopt, false},
        // Its settings program's preview: both, and the window named wins.
        {{"--root", "--window-id", "0x1e00007"}, A::Run, true, 0x1e00007},
        {{"-root", "-window-id", "31457287", "--mode", "0"}, A::Run, true, 31457287, 1, false, std::nullopt, 0},
        {{"--window-id=0x10"}, A::Run, false, 0x10},
        // What a user types.
        {{"-window"}, A::Run},
        {{"--window", "--scale", "3"}, A::Run, false, 0, 3},
        {{"--scale=2"}, A::Run, false, 0, 2},
        {{"--fullscreen"}, A::Run, false, 0, 1, true},
        {{"-h"}, A::Help},
        {{"--help"}, A::Help},
        {{"--version"}, A::Version},
        {{"--scale", "9"}, A::Error},
        {{"--scale"}, A::Error},
        {{"--fullscreen", "--scale", "2"}, A::Error},
        {{"--root", "--fullscreen"}, A::Error},
        {{"--window-id", "7", "--scale", "2"}, A::Error},
        {{"--root", "--window"}, A::Error},
        {{"--window-id", "nowhere"}, A::Error},
        {{"--bogus"}, A::Error},
        {{"stray"}, A::Error},
        {{"--", "--root"}, A::Error},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        const Options o = Parse(c.words);
        EXPECT_EQ(o.action, c.action) << line << o.error;
        // A refused line promises only its action and some message, so the other fields are not
        // compared.
        if (c.action == A::Error) {
            EXPECT_FALSE(o.error.empty()) << line;
            continue;
        }
        EXPECT_EQ(o.root, c.root) << line;
        EXPECT_EQ(o.windowId, c.windowId) << line;
        EXPECT_EQ(o.scale, c.scale) << line;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << line;
        EXPECT_EQ(o.period, c.period) << line;
        EXPECT_EQ(o.mode, c.mode) << line;
        EXPECT_EQ(o.text, c.text) << line;
    }
}

TEST(CommandLine, AnErrorNamesTheOptionAndWhatIsWrongWithIt) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"-x"}, "unknown option: -x"},
        {{"--root", "--bogus=1"}, "unknown option: --bogus=1"},
        {{"--no-text=1"}, "option takes no value: --no-text=1"},
        {{"--windo"}, "ambiguous option: --windo (--window, --window-id)"},
        {{"-win", "7"}, "ambiguous option: -win (--window, --window-id)"},
        {{"--scale"}, "option needs a value: --scale"},
        {{"--root", "--window-id"}, "option needs a value: --window-id"},
        {{"stray"}, "unexpected argument: stray"},
        {{"--", "--root"}, "unexpected argument: --root"},
        {{"-"}, "unexpected argument: -"},
        // A value out of range is told with the range, its top included.
        {{"--period", "99999999999"}, "--period takes a whole number of seconds from 0 to 2147483647"},
        {{"--period", "-1"}, "--period takes a whole number of seconds from 0 to 2147483647"},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8"},
    };
    for (const auto& [words, message] : cases) {
        const Options o = Parse(words);
        EXPECT_EQ(o.action, Options::Action::Error) << message;
        EXPECT_EQ(o.error, message);
    }
    // A unique start of a name is that option, as GNU's parser takes it.
    EXPECT_TRUE(Parse({"--full"}).fullscreen);
    EXPECT_EQ(Parse({"-sc", "3"}).scale, 3);
    EXPECT_EQ(Parse({"--window-i=0x20"}).windowId, 0x20u);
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
    // 5 and -1 lie just outside the modes 0 to 4. The first element spells out its type so that
    // the braced ones after it can take the same type.
    for (auto bad : {std::vector<std::string>{"--mode", "5"}, {"--mode", "-1"}, {"--period", "-3"}, {"--period", "x"}}) {
        EXPECT_EQ(Parse(bad).action, Options::Action::Error) << bad[0] << " " << bad[1];
    }
}

TEST(CommandLine, HelpNamesEveryOptionOnLinesOfAtMost79Columns) {
    const std::string usage = Usage({true, "decimal or 0x hex", "The end.\n"});
    for (const char* name : {"--fullscreen", "--scale N", "--window", "--root", "--window-id ID", "--period S",
                             "--mode N", "--no-text", "--help", "--version"}) {
        // The two spaces before and the one after make the match a whole entry: "--window-id ID"
        // cannot pass for "--window".
        EXPECT_NE(usage.find(std::string("  ") + name + " "), std::string::npos) << name;
    }
    EXPECT_NE(usage.find("(decimal or 0x hex); wins over --root\n"), std::string::npos);
    EXPECT_EQ(usage.substr(usage.size() - 9), "The end.\n");
    // Each pass measures one line without its newline, so 79 characters pass and 80 fail. Text
    // after the last newline would go unmeasured, but the check above wants the help to end with
    // one.
    std::size_t start = 0;
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    }
}

// A platform without a root window neither offers --root nor takes it.
TEST(CommandLine, WithoutARootWindowThereIsNoRootOption) {
    const std::string usage = Usage({false, "its handle", ""});
    EXPECT_EQ(usage.find("--root"), std::string::npos) << usage;
    EXPECT_NE(usage.find("draw into that window (its handle)\n"), std::string::npos) << usage;
    std::vector<char*> argv;
    std::string words[] = {"veltany", "-root"};
    for (std::string& w : words) argv.push_back(w.data());
    // Parse passes no third argument, so the call is made directly here, with 2 counting the
    // program name and "-root".
    const Options o = ParseCommandLine(2, argv.data(), false);
    EXPECT_EQ(o.action, Options::Action::Error);
    EXPECT_EQ(o.error, "there is no root window to draw into here: -root");
}

// The system's own word for help (Windows' /?), where the platform names one, alone asks for it.
TEST(CommandLine, ThePlatformsHelpWordAsksForTheHelp) {
    std::string words[] = {"veltany", "/?"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    EXPECT_EQ(ParseCommandLine(2, argv.data(), false, "/?").action, Options::Action::Help);
    EXPECT_EQ(ParseCommandLine(2, argv.data(), true).action, Options::Action::Error);
}

Options ParseItems(std::vector<std::string> items) {
    items.insert(items.begin(), "veltany");
    std::vector<char*> argv;
    for (std::string& w : items) argv.push_back(w.data());
    argv.push_back(nullptr);
    return ParseAddress(static_cast<int>(items.size()), argv.data(), false);
}

// The page's address is read by the command line's rule, with the command line's words: every
// item one option, a value wrong by the same test and named in the same message as --value would
// be, whatever is wrong with it (out of range, negative, no number).
TEST(CommandLine, ThePagesAddressIsTheCommandLineItemByItem) {
    const std::pair<std::vector<std::string>, std::vector<std::string>> same[] = {
        {{"mode=5"}, {"--mode=5"}},
        {{"mode=-1"}, {"--mode=-1"}},
        {{"mode=abc"}, {"--mode=abc"}},
        {{"mode="}, {"--mode="}},
        {{"scale=0"}, {"--scale=0"}},
        {{"scale=1000"}, {"--scale=1000"}},
        {{"period=2147483648"}, {"--period=2147483648"}},
        {{"period=1e3"}, {"--period=1e3"}},
        {{"root"}, {"--root"}},
        {{"fullscreen", "scale=2"}, {"--fullscreen", "--scale=2"}},
        {{"mode=2", "period=30", "text=0"}, {"--mode=2", "--period=30", "--no-text"}},
        {{"fullscreen=1", "text=1", "mo=4"}, {"--fullscreen", "--mo=4"}},
        {{"help"}, {"--help"}},
        {{"version"}, {"--version"}},
    };
    for (const auto& [items, words] : same) {
        std::vector<std::string> argv{words};
        argv.insert(argv.begin(), "veltany");
        std::vector<char*> pointers;
        for (std::string& w : argv) pointers.push_back(w.data());
        const Options want = ParseCommandLine(static_cast<int>(pointers.size()), pointers.data(), false);
        const Options got = ParseItems(items);
        EXPECT_EQ(got.action, want.action) << items[0];
        EXPECT_EQ(got.error, want.error) << items[0];
        EXPECT_EQ(got.mode, want.mode) << items[0];
        EXPECT_EQ(got.period, want.period) << items[0];
        EXPECT_EQ(got.scale, want.scale) << items[0];
        EXPECT_EQ(got.fullscreen, want.fullscreen) << items[0];
        EXPECT_EQ(got.text, want.text) << items[0];
    }
    // The address's own forms: a switch's 1 and 0, text= for the text lines, a value never the
    // next item's, an empty item nothing.
    const std::pair<std::vector<std::string>, std::string> errors[] = {
        {{"text=no"}, "option takes 1 or 0, or no value: --text=no"},
        {{"fullscreen=yes"}, "option takes 1 or 0, or no value: --fullscreen=yes"},
        {{"mode", "fullscreen"}, "option needs a value: --mode"},
    };
    for (const auto& [items, message] : errors) {
        const Options o = ParseItems(items);
        EXPECT_EQ(o.action, Options::Action::Error) << message;
        EXPECT_EQ(o.error, message);
    }
    EXPECT_FALSE(ParseItems({"fullscreen=0"}).fullscreen);
    EXPECT_TRUE(ParseItems({"text"}).text);
    EXPECT_FALSE(ParseItems({"text=0", "", "mode=1"}).text);
    EXPECT_EQ(ParseItems({"text=0", "", "mode=1"}).mode, 1);
    EXPECT_EQ(ParseItems({"mode=1", "mode=3"}).mode, 3);  // the last, as on the command line
    const Options others = ParseItems({"colour=red", "mode=2", "utm_source"});  // none of ours: left out
    EXPECT_EQ(others.action, Options::Action::Run);
    EXPECT_EQ(others.mode, 2);
    EXPECT_EQ(ParseItems({"windo"}).error, "ambiguous option: --windo (--window, --window-id)");
}

}  // namespace
}  // namespace veltany
