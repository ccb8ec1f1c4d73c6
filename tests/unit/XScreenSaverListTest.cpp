// The list command's text logic: Veltany goes last in the list XScreenSaver reads, every other
// byte of the user's file stays, and what is listed already is found however it is written.
#include <gtest/gtest.h>

#include <string>

#include "tools/xscreensaver/XScreenSaverList.h"

using veltany::xscreensaver::DefaultList;
using veltany::xscreensaver::FindVeltany;
using veltany::xscreensaver::WithVeltany;

namespace {
// Two kinds of line end meet in these strings: "\\n" is a backslash and an n, which close an entry
// in XScreenSaver's list, and "\n" is a real line end. A backslash right before a real line end
// continues the list on the next line. Line has no real line end of its own, so each case can add
// LF or CRLF.
const std::string Line = "  \"Veltany\"  veltany --root  \\n";
// Used only where the user's file has no list at all; a list that is there but empty is filled
// with Veltany alone.
const std::string Stock = "programs:\t\\\n  maze --root \\n\\\n  deco --root \\n\n";
}  // namespace

TEST(XScreenSaverList, VeltanyGoesLastAndEveryOtherByteStays) {
    struct Case {
        const char* what;
        std::string before, after;
    };
    const Case cases[] = {
        {"a list of the user's", "# mine\nprograms:\t\\\n  maze --root\t\\n\\\n- GL: cube --root\t\\n\nlock: False\n",
         "# mine\nprograms:\t\\\n  maze --root\t\\n\\\n- GL: cube --root\t\\n\\\n" + Line + "\nlock: False\n"},
        {"CRLF line ends", "programs:\t\\\r\n  maze --root \\n\\\r\n  deco --root \\n\r\nlock: False\r\n",
         "programs:\t\\\r\n  maze --root \\n\\\r\n  deco --root \\n\\\r\n" + Line + "\r\nlock: False\r\n"},
        {"no list, no final line end", "mode: random", "mode: random\n" + std::string("programs:\t\\\n  maze --root \\n\\\n  deco --root \\n\\\n") + Line + "\n"},
        {"a list's last line continued at the end of the file", "programs:\t\\\n  maze --root \\n\\",
         "programs:\t\\\n  maze --root \\n\\\n" + Line + "\n"},
        {"an empty list", "programs:\nlock: False\n", "programs:\t\\\n" + Line + "\nlock: False\n"},
        {"an entry without its \\n", "programs: maze --root\n", "programs: maze --root \\n\\\n" + Line + "\n"},
        {"two lists: the one XScreenSaver reads is the last", "programs: a --root\nprograms: b --root\n",
         "programs: a --root\nprograms: b --root \\n\\\n" + Line + "\n"},
    };
    // Each result is also read back through FindVeltany, so what the one writes the other must
    // recognise. Numbers count from 1: after maze and deco, Veltany must be 3 of 3.
    for (const Case& c : cases) {
        const std::string after = WithVeltany(c.before, Stock);
        EXPECT_EQ(after, c.after) << c.what;
        const auto found = FindVeltany(after);
        EXPECT_TRUE(found.listed && !found.disabled) << c.what;
        EXPECT_EQ(found.number, found.entries) << c.what;  // last: no other hack's number moved
    }
}

TEST(XScreenSaverList, WhatIsListedAlreadyIsFound) {
    struct Case {
        const char* what;
        std::string text;
        // An entry turned off with a leading "-" is still listed, so both are true for it and it
        // keeps its number.
        bool listed, disabled;
        // Its place in the list, from 1, or 0 when it is not listed. To be listed, the program's
        // own name must be veltany, with or without a folder before it, it must have -root or
        // --root, and it must stand in the last programs list.
        int number;
    };
    const Case cases[] = {
        {"by its name", "programs: maze -root \\n\\\n  veltany --root \\n\n", true, false, 2},
        {"by the hack's path, with a label", "programs: \"Veltany\" /usr/libexec/xscreensaver/veltany -root\n", true, false, 1},
        {"turned off by the user", "programs: maze -root \\n\\\n-  veltany --root \\n\n", true, true, 2},
        {"in a list XScreenSaver no longer reads", "programs: veltany --root\nprograms: maze --root\n", false, false, 0},
        {"veltany in a window of its own is not the hack", "programs: veltany --scale 2\n", false, false, 0},
        {"another program's name that contains it", "programs: notveltany --root\n", false, false, 0},
        {"no list", "lock: False\n", false, false, 0},
    };
    for (const Case& c : cases) {
        const auto found = FindVeltany(c.text);
        EXPECT_EQ(found.listed, c.listed) << c.what;
        EXPECT_EQ(found.disabled, c.disabled) << c.what;
        EXPECT_EQ(found.number, c.number) << c.what;
    }
}

TEST(XScreenSaverList, XScreenSaversOwnListIsItsAppDefaults) {
    // The "*" of the app-defaults goes, and so do the comment and the other settings, which leaves
    // the list as a user's own file would hold it.
    EXPECT_EQ(DefaultList("! comment\n*programs:\t\\\n  maze -root \\n\\\n  deco -root \\n\n*lock: False\n"),
              "programs:\t\\\n  maze -root \\n\\\n  deco -root \\n\n");
    EXPECT_EQ(DefaultList(""), "programs:\n");  // missing or empty: an empty list, which Veltany then starts
    // A backslash at the very end would continue the list into nothing, so it is dropped and a
    // line end put in its place.
    EXPECT_EQ(DefaultList("*programs: maze -root \\n\\"), "programs: maze -root \\n\n");
}

TEST(XScreenSaverList, RemovingTakesOutVeltanysLinesAndKeepsEveryOtherByte) {
    struct Case {
        const char* what;
        std::string before, after;
        // How many of Veltany's entries were taken out, turned off or not; the case with two of
        // them expects 2.
        int removed;
        // True when Veltany stands on one line with another hack. That line is left whole, as
        // taking it out would take the other hack too.
        bool shared;
    };
    // Taking out the last entry also changes the line before it: cube's line loses its continuing
    // backslash, or the list would run on into "lock: False". When the first line's entry goes,
    // "programs:" stays and continues to the next hack.
    const Case cases[] = {
        {"what the command added, CRLF too",
         "# mine\r\nprograms:\t\\\r\n  maze --root\t\\n\\\r\n- GL: cube --root\t\\n\\\r\n" + Line + "\r\nlock: False\r\n",
         "# mine\r\nprograms:\t\\\r\n  maze --root\t\\n\\\r\n- GL: cube --root\t\\n\r\nlock: False\r\n", 1, false},
        {"the only entry", "programs:\t\\\n" + Line + "\nlock: False\n", "programs:\nlock: False\n", 1, false},
        {"turned off, in the middle", "programs:\t\\\n  maze --root \\n\\\n-  veltany --root \\n\\\n  deco --root \\n\n",
         "programs:\t\\\n  maze --root \\n\\\n  deco --root \\n\n", 1, false},
        {"on the list's first line", "programs: veltany --root \\n\\\n  maze --root \\n\n",
         "programs:\t\\\n  maze --root \\n\n", 1, false},
        {"twice, the last line without a line end", "programs: maze \\n\\\n  veltany -root \\n\\\n  /usr/bin/veltany --root",
         "programs: maze \\n", 2, false},
        {"sharing a line with another hack: left", "programs: maze -root \\n  veltany --root \\n\n",
         "programs: maze -root \\n  veltany --root \\n\n", 0, true},
        {"in a list XScreenSaver no longer reads: left", "programs: veltany --root\nprograms: maze --root\n",
         "programs: veltany --root\nprograms: maze --root\n", 0, false},
        {"not listed", Stock, Stock, 0, false},
        {"no list", "lock: False", "lock: False", 0, false},
    };
    for (const Case& c : cases) {
        const auto removal = veltany::xscreensaver::WithoutVeltany(c.before);
        EXPECT_EQ(removal.text, c.after) << c.what;
        EXPECT_EQ(removal.removed, c.removed) << c.what;
        EXPECT_EQ(removal.shared, c.shared) << c.what;
        // A shared line was left in place, so there Veltany is rightly still found.
        if (!c.shared) {
            EXPECT_FALSE(FindVeltany(removal.text).listed) << c.what;
        }
    }
    // Added, then removed: the user's file as it was.
    const std::string mine = "# mine\nprograms:\t\\\n  maze --root\t\\n\\\n- GL: cube --root\t\\n\nlock: False\n";
    // Adding gives cube's line a continuing backslash and puts Line after it; removing must undo
    // both to give back the same bytes.
    EXPECT_EQ(veltany::xscreensaver::WithoutVeltany(WithVeltany(mine, Stock)).text, mine);
}
