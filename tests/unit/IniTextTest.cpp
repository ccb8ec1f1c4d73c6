// The INI text logic alone: numbers as the profile functions read them, finding a key, and
// writing one value while every other byte stays. Portable: it runs in every build.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "settings/IniText.h"
#include "settings/IntegerText.h"

using veltany::settings::FindValue;
using veltany::settings::ParseInteger;
using veltany::settings::WithValue;

// Hexadecimal follows 0x, x or $, in either case and after an optional sign; leading blanks are
// skipped, while a trailing blank or any other leftover makes the text no number. A leading 0
// alone does not mean octal: 012 is 12.
TEST(IntegerText, ReadsTheProfileNumberForms) {
    struct Case { const char* text; std::optional<int32_t> value; };
    // Hexadecimal is taken as a 32-bit pattern, so $FFFFFFFF is -1, and it is the value that
    // counts, not the number of digits: $000000010 is 16 but $100000000 needs a 33rd bit and
    // fails. Decimal must fit the signed range, so 2147483648 fails too.
    const Case cases[] = {
        {"0x3", 3}, {"$4", 4}, {"x1F", 31}, {"X1f", 31}, {"-$10", -16}, {"0X7fffffff", INT32_MAX},
        {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN}, {"$000000010", 16}, {"$100000000", std::nullopt},
        {"-0x10", -16}, {"+x10", 16}, {"012", 12}, {"  42", 42}, {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt}, {"abc", std::nullopt}, {"0x", std::nullopt},
        {"$", std::nullopt}, {"-", std::nullopt}, {"", std::nullopt}, {"12 ", std::nullopt},
        {"1.5", std::nullopt}, {"0x0x3", std::nullopt}, {"$G", std::nullopt}, {"+-1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IniText, FindsTheFirstKeyOfTheFirstSectionWithoutRegardToCase) {
    // Each part could mislead the search: a byte order mark, the key in another section, a
    // commented-out key, a second mode and a second section of the same name.
    const std::string file =
        "\xEF\xBB\xBF; settings\r\n[Other]\r\nmode=9\r\n[form1]\r\n  MODE  =  \"3\"  \r\n; mode=4\r\nmode=5\r\n"
        "[FORM1]\r\nmode=6\r\ntime_sec=7\r\n";
    // Blanks around the name and the value are dropped, then the pair of quotes.
    EXPECT_EQ(FindValue(file, "FORM1", "mode"), "3");
    EXPECT_EQ(FindValue(file, "FORM1", "time_sec"), std::nullopt);  // only the first section counts
    EXPECT_EQ(FindValue(file, "other", "Mode"), "9");
    EXPECT_EQ(FindValue(file, "missing", "mode"), std::nullopt);
    EXPECT_EQ(FindValue("", "FORM1", "mode"), std::nullopt);
    EXPECT_EQ(FindValue("[FORM1]\nmode=2", "FORM1", "mode"), "2");  // no newline at the end
    // Single quotes go as well, but the value stays text; turning x1F into 31 is left to
    // ParseInteger.
    EXPECT_EQ(FindValue("[FORM1]\nmode='x1F'\n", "FORM1", "mode"), "x1F");
}

TEST(IniText, WritingKeepsEveryOtherByte) {
    struct Case { const char* what; std::string before, key, value, after; };
    // A replaced value takes everything after the equals sign with it, so "Mode = 2 ; old" becomes
    // "Mode =4", with the name's spelling and the blank before the sign kept. A new key goes ahead
    // of the blank lines that close its section.
    const Case cases[] = {
        {"new file", "", "time_sec", "0", "[FORM1]\ntime_sec=0\n"},
        {"value replaced in place", "; c\r\n[Form1]\r\nMode = 2 ; old\r\nx=y\r\n", "mode", "4",
         "; c\r\n[Form1]\r\nMode =4\r\nx=y\r\n"},
        {"key added at the end of its section", "[FORM1]\nmode=1\n\n[B]\nq=1\n", "time_sec", "30",
         "[FORM1]\nmode=1\ntime_sec=30\n\n[B]\nq=1\n"},
        {"section added with the file's line endings", "[A]\r\nk=v", "mode", "-16",
         "[A]\r\nk=v\r\n[FORM1]\r\nmode=-16\r\n"},
        {"last line without newline", "[FORM1]\nmode=1", "time_sec", "5", "[FORM1]\nmode=1\ntime_sec=5\n"},
        {"BOM kept", "\xEF\xBB\xBF[FORM1]\nmode=1\n", "mode", "2", "\xEF\xBB\xBF[FORM1]\nmode=2\n"},
        {"a last line stopping on CR gets only its LF", "[FORM1]\r\ntime_sec=31\r", "mode", "2",
         "[FORM1]\r\ntime_sec=31\r\nmode=2\r\n"},
        {"likewise before a new section", "[A]\nk=v\r", "mode", "2", "[A]\nk=v\r\n[FORM1]\nmode=2\n"},
    };
    // Without a fifth argument, a text that has no line end yet gets LF.
    for (const Case& c : cases) EXPECT_EQ(WithValue(c.before, "FORM1", c.key, c.value), c.after) << c.what;
    // Where the platform's files end their lines with CRLF: a file with no line end yet takes
    // them, one with lines keeps its own.
    EXPECT_EQ(WithValue("", "FORM1", "mode", "3", "\r\n"), "[FORM1]\r\nmode=3\r\n");
    // The unfinished line is closed with the given CRLF before the section is added.
    EXPECT_EQ(WithValue("; one line", "FORM1", "mode", "3", "\r\n"), "; one line\r\n[FORM1]\r\nmode=3\r\n");
    // The LF already in the text wins over the CRLF passed in.
    EXPECT_EQ(WithValue("[A]\nk=v\n", "FORM1", "mode", "3", "\r\n"), "[A]\nk=v\n[FORM1]\nmode=3\n");
}

