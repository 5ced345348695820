/*
 * Checks that LEditTextLines splits text into lines whose start and length count UTF-16 units,
 * each line holding its own break. The table covers empty text, a trailing break with no empty
 * line after it, CR LF as one break, a lone CR, the line separator, emoji as two units and empty
 * lines.
 */
#include "mac/lists/edit/edit_text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<LEditTextLine> lines;
};

TEST(EditTextLines, LinesEndAfterTheirBreakAndCountUtf16Units) {
    const LinesCase cases[] = {
        {"empty", "", {}},
        {"one line", "abc", {{0, 3}}},
        {"ending in a break: no empty line after it", "a\nb\nc\n", {{0, 2}, {2, 2}, {4, 2}}},
        {"CR LF is one break", "ab\r\ncd", {{0, 4}, {4, 2}}},
        {"a lone CR breaks", "a\rb", {{0, 2}, {2, 1}}},
        {"line separator", "a\u2028b", {{0, 2}, {2, 1}}},
        {"emoji take two units", "\U0001F600x\n\U0001F600", {{0, 4}, {4, 2}}},
        {"empty lines", "\n\n", {{0, 1}, {1, 1}}},
    };
    for (const LinesCase& c : cases) {
        const std::vector<LEditTextLine> lines = LEditTextLines(c.text);
        // A count mismatch ends the test before the loop can index past the shorter vector.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].start, c.lines[i].start) << c.name << " line " << i;
            EXPECT_EQ(lines[i].length, c.lines[i].length) << c.name << " line " << i;
        }
    }
}

}  // namespace
