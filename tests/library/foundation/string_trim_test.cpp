/*
 * Tests in-place trimming and editing of null-terminated strings. Check copies each case into a
 * writable buffer, runs the function on it and compares the result. The three trim families differ
 * in what they remove: Spaces removes only ' ', WhiteSpace removes controls and the space but no
 * byte above 127, and Formatting removes controls but not the space.
 */
#include "library/foundation/string_trim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* text;
    const char* expected;
};

// The copy includes the terminator, so the function edits a private, terminated buffer and never a
// string literal.
void Check(void (*trim)(char*), const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        trim(text.data());
        EXPECT_STREQ(text.data(), c.expected);
    }
}

TEST(Trim, Spaces) {
    // A tab is not a space for these functions, so "\t a" and "a \t" stay unchanged.
    Check(LStringRemoveLeadingSpaces, {{"  ab c ", "ab c "}, {"ab", "ab"}, {"   ", ""}, {"", ""}, {"\t a", "\t a"}});
    Check(LStringRemoveTrailingSpaces, {{" ab c  ", " ab c"}, {"ab", "ab"}, {"   ", ""}, {"", ""}, {"a \t", "a \t"}});
    Check(LStringTrim, {{"  ab c  ", "ab c"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\ta\t", "\ta\t"}});
}

TEST(Trim, WhiteSpace) {
    // 0x01 is removed as white space, while 0xA0 is kept.
    Check(LStringRemoveLeadingWhiteSpace, {{" \t\r\nab ", "ab "}, {"\x01x", "x"}, {"\xA0x", "\xA0x"}, {"\t\t", ""}});
    Check(LStringRemoveTrailingWhiteSpace, {{" ab \t\r\n", " ab"}, {"x\xA0", "x\xA0"}, {"\n", ""}});
    Check(LStringTrimWhiteSpace, {{"\r\n  value \t", "value"}, {" \t ", ""}, {"\xC3\xA9", "\xC3\xA9"}});
}

TEST(Trim, Formatting) {
    Check(LStringRemoveLeadingFormatting, {{"\r\n\tab", "ab"}, {" ab", " ab"}});
    // Only the CR LF goes from "line \r\n"; the space before it stays, because a space is not
    // formatting.
    Check(LStringRemoveTrailingFormatting, {{"line\r\n", "line"}, {"line ", "line "}, {"line \r\n", "line "}});
    Check(LStringTrimFormatting, {{"\t\tx y\r\n", "x y"}, {"\r\n", ""}, {" x ", " x "}});
}

// The UTF-16 overloads, with a unit above the byte range in the first row.
TEST(Trim, Utf16Spaces) {
    struct UnitCase {
        std::vector<unsigned short> text;
        std::vector<unsigned short> leading;
        std::vector<unsigned short> trailing;
    };
    const UnitCase cases[] = {
        {{' ', ' ', 0x4E2D, ' ', 0}, {0x4E2D, ' ', 0}, {' ', ' ', 0x4E2D, 0}},
        {{' ', ' ', ' ', 0}, {0}, {0}},
        {{0}, {0}, {0}},
        {{'\t', 'a', '\t', 0}, {'\t', 'a', '\t', 0}, {'\t', 'a', '\t', 0}},
    };
    for (const UnitCase& c : cases) {
        std::vector<unsigned short> text = c.text;
        LStringRemoveLeadingSpaces(text.data());
        // Only as many units as the expected result, terminator included, are compared; whatever
        // lies after the new terminator is ignored.
        text.resize(c.leading.size());
        EXPECT_EQ(text, c.leading);
        text = c.text;
        LStringRemoveTrailingSpaces(text.data());
        text.resize(c.trailing.size());
        EXPECT_EQ(text, c.trailing);
    }
}

TEST(TextEdits, TabCutAndCharacterReplacement) {
    // Everything from the first tab on is dropped, so a leading tab leaves an empty string.
    Check(LStripFromFirstTabToEnd, {{"name\tvalue\tmore", "name"}, {"no tab", "no tab"}, {"\tx", ""}});

    struct ReplaceCase {
        const char* text;
        char from;
        char to;
        const char* expected;
    };
    const ReplaceCase cases[] = {
        {"a/b/c", '/', '\\', "a\\b\\c"},
        {"aaa", 'a', 'b', "bbb"},
        {"none", 'x', 'y', "none"},
        {"aaa", 'a', 'a', "aaa"},
        {"", 'a', 'b', ""},
    };
    for (const ReplaceCase& c : cases) {
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        // LStringReplaceChar returns the pointer it was given.
        EXPECT_EQ(LStringReplaceChar(text.data(), c.from, c.to), text.data());
        EXPECT_STREQ(text.data(), c.expected);
    }
}

TEST(TextEdits, PrepareForDisplay) {
    char dst[261];
    dst[260] = 'G';
    // A single '&' is dropped, and "&&" becomes one '&'.
    LPrepareForDisplay(dst, "&Open && Save&");
    EXPECT_STREQ(dst, "Open & Save");
    // The leading '&' is dropped and the 300 'x' are cut to 259. With its terminator, dst then
    // stays within 260 bytes and the guard at index 260 survives.
    const std::string longText = "&" + std::string(300, 'x');
    LPrepareForDisplay(dst, longText.c_str());
    EXPECT_EQ(strlen(dst), 259u);
    EXPECT_EQ(dst[260], 'G');
}

}  // namespace
