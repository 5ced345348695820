/*
 * Tests text helpers. They cover taking a field between two markers, removing one item from a URL
 * query, and reading CSV items one at a time through a position the caller keeps. Further tests
 * strip mnemonic ampersands in two styles, check random text generators, and check bounded and
 * appending formatting. Table tests run under SCOPED_TRACE and prefill outputs with 'x', so an
 * expected empty string has to come from a written terminator.
 */
#include "library/system/text/text_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "library/foundation/string_long.h"

namespace {

TEST(TextField, BetweenTwoMarkers) {
    struct Case {
        const char* text;
        const char* before;
        const char* after;
        size_t size;
        bool found;
        const char* field;
    };
    // The field starts after the first before-marker and ends at the next after-marker, or at the
    // end of text when there is none; without a before-marker the result is false and empty. Size
    // 4 keeps three characters.
    const Case cases[] = {
        {"key=[abc]", "[", "]", 260, true, "abc"},
        {"key=[abc", "[", "]", 260, true, "abc"},
        {"key=abc]", "[", "]", 260, false, ""},
        {"a[]b", "[", "]", 260, true, ""},
        {"x<<one>>two>>", "<<", ">>", 260, true, "one"},
        {"[abcdef]", "[", "]", 4, true, "abc"},
        {"[a][b]", "[", "]", 260, true, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> out(c.size, 'x');
        EXPECT_EQ(LStringFindTextField(c.text, c.before, c.after, out.data(), c.size), c.found);
        EXPECT_STREQ(out.data(), c.field);
    }
}

TEST(UrlQuery, RemovesOneItem) {
    struct Case {
        const char* name;
        const char* query;
        const char* result;
    };
    // Removing an item also removes its separator; an absent name leaves the query as it was, an
    // empty value still matches, and of two equal names only the first goes.
    const Case cases[] = {
        {"b", "a=1&b=2&c=3", "a=1&c=3"},
        {"a", "a=1&b=2&c=3", "&b=2&c=3"},
        {"c", "a=1&b=2&c=3", "a=1&b=2"},
        {"b", "ab=1", "a"},
        {"d", "a=1&b=2", "a=1&b=2"},
        {"a", "a=1", ""},
        {"b", "a=1&b=", "a=1"},
        {"b", "b=1&b=2", "&b=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.query);
        char query[64];
        // Removal edits the query in place, so it is copied into a writable array first.
        strcpy(query, c.query);
        LRemoveHTTPItem(c.name, query);
        EXPECT_STREQ(query, c.result);
    }
}

TEST(CsvLine, ReadsItemsInTurn) {
    const char* line = "one ,\"two, three\",,four";
    // position moves past each item and its comma. An empty item between two commas returns false
    // but still advances, and once at the end every further call returns false and leaves position
    // at the line's length.
    size_t position = 0;
    char item[64];
    struct Step {
        bool found;
        const char* item;
    };
    const Step steps[] = {{true, "one"}, {true, "two, three"}, {false, ""}, {true, "four"}, {false, ""}, {false, ""}};
    for (const Step& step : steps) {
        EXPECT_EQ(GetCSVListItem(line, position, item, sizeof item), step.found);
        EXPECT_STREQ(item, step.item);
    }
    EXPECT_EQ(position, strlen(line));
}

TEST(CsvLine, QuotesSpacesLineEndsAndCuts) {
    struct Case {
        const char* text;
        size_t size;
        bool found;
        const char* item;
        size_t position;
    };
    // Quoted items keep their inner spaces while unquoted ones are trimmed; a line end stops the
    // item with position left on the carriage return (4). A cut item still moves position past the
    // whole item (9), and a blank item returns false with position past its comma (2).
    const Case cases[] = {
        {"\"  in quotes  \" ,x", 64, true, "  in quotes  ", 17},
        {"  trailing   ,x", 64, true, "trailing", 14},
        {"a\"\"b,", 64, true, "ab", 5},
        {"line\r\nnext", 64, true, "line", 4},
        {"\nnext", 64, false, "", 0},
        {"abcdefgh,x", 4, true, "abc", 9},
        {"\"a,b\"", 64, true, "a,b", 5},
        {"\"   \",", 64, true, "   ", 6},
        {" , ", 64, false, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<char> item(c.size, 'x');
        size_t position = 0;
        EXPECT_EQ(GetCSVListItem(c.text, position, item.data(), c.size), c.found);
        EXPECT_STREQ(item.data(), c.item);
        EXPECT_EQ(position, c.position);
    }
}

TEST(Labels, MnemonicMarksGo) {
    struct Case {
        const char* label;
        size_t size;
        const char* all;
        const char* jp;
    };
    // The all form drops every single ampersand and turns a doubled one into one; the jp form
    // removes only a closed "(&X)" group and leaves other ampersands. Size 5 keeps four
    // characters, and size 1 leaves just the terminator.
    const Case cases[] = {
        {"&File", 260, "File", "&File"},
        {"Save && Exit", 260, "Save & Exit", "Save && Exit"},
        {"File(&F)", 260, "File(F)", "File"},
        {"(&A)Open(&B)", 260, "(A)Open(B)", "Open"},
        {"Open(&O", 260, "Open(O", "Open(&O"},
        {"&Long label", 5, "Long", "&Lon"},
        {"&File", 1, "", ""},
        {"&File", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        char out[260];
        LStringRemoveAmpersandAllLocalization(out, c.label, c.size);
        EXPECT_STREQ(out, c.all);
        LStringRemoveJPStyleAmpersand(out, c.label, c.size);
        EXPECT_STREQ(out, c.jp);
    }
}

TEST(RandomTexts, EachGeneratorKeepsToItsAlphabet) {
    struct Case {
        const char* name;
        void (*generate)(char*, size_t);
        std::string alphabet;
    };
    const std::string digits = "0123456789";
    const std::string lower = "abcdefghijklmnopqrstuvwxyz";
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const Case cases[] = {
        {"letters", LStringGenerateRandomPassword, lower},
        {"case-insensitive", LStringGenerateRandomPasswordAlphaNumCI, digits + lower},
        {"case-sensitive", LStringGenerateRandomPasswordAlphaNumCS, digits + lower + upper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enough draws that every character of the alphabet shows up.
        std::vector<char> text(4001, 'x');
        c.generate(text.data(), 4000);
        EXPECT_EQ(strlen(text.data()), 4000u);
        // end() - 1 leaves out the terminator; equal sets mean no character from outside the
        // alphabet and none of it missing.
        const std::set<char> seen(text.begin(), text.end() - 1);
        const std::set<char> expected(c.alphabet.begin(), c.alphabet.end());
        EXPECT_EQ(seen, expected);
        char empty[1] = {'x'};
        // The size counts characters, not buffer bytes: 4000 characters go into 4001 bytes, and
        // size 0 still writes the terminator.
        c.generate(empty, 0);
        EXPECT_EQ(empty[0], '\0');
    }
}

TEST(RandomTexts, TwoDrawsDiffer) {
    char a[33];
    char b[33];
    LStringGenerateRandomPasswordAlphaNumCS(a, 32);
    LStringGenerateRandomPasswordAlphaNumCS(b, 32);
    // Two 32-character draws from 62 symbols match only if the generator repeats itself.
    EXPECT_STRNE(a, b);
}

TEST(FormattedPrinting, FixedBufferAndAppend) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The result is what was written (3), not the 10 characters the full output would take.
    EXPECT_EQ(tplsnprintf(buffer, sizeof buffer, "%s%d", "abcdefg", 123), 3u);
    EXPECT_STREQ(buffer, "abc");
    char whole[32];
    EXPECT_EQ(tplsnprintf(whole, sizeof whole, "%s=%d", "n", 5), 3u);
    EXPECT_STREQ(whole, "n=5");
    char untouched = 'x';
    // Size 0 writes nothing, not even a terminator.
    EXPECT_EQ(tplsnprintf(&untouched, 0, "%s", "abc"), 0u);
    EXPECT_EQ(untouched, 'x');

    LStringLongTemplate<char> text("start");
    // The result is the new total length: 5 + 3 = 8, then 8 + 1000 = 1008 after growing.
    EXPECT_EQ(tsprintfappend(text, " %d", 42), 8u);
    EXPECT_STREQ(text.c_str(), "start 42");
    const std::string longPart(1000, 'z');
    EXPECT_EQ(tsprintfappend(text, "%s", longPart.c_str()), 1008u);
    LStringLongTemplate<char> empty;
    EXPECT_EQ(tsprintfappend(empty, "%s", "x"), 1u);
    EXPECT_STREQ(empty.c_str(), "x");
}

}  // namespace
