/*
 * Checks the UTF-8 helpers on a short text that holds a four-byte emoji. It covers mapping indices
 * between UTF-16 units and code points in both directions, reading malformed bytes, and appending
 * single code points as UTF-8.
 */
#include "library/foundation/text/utf8_code_points.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "a😀b€": code points a, U+1F600, b, U+20AC; UTF-16 units 0, 1-2, 3, 4.
const std::string kText = "a\U0001F600b\u20ac";

TEST(Utf8CodePoints, Utf16IndicesAroundAnEmoji) {
    EXPECT_EQ(LUTF16Length(kText), 5u);
    struct Case {
        size_t utf16, codePoint;
    };
    // A UTF-16 index inside the emoji's surrogate pair (2) maps to the next code point, so 2 and 3
    // both give 2. An index past the end (99) clamps to the code point count 4.
    const Case toCodePoints[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {99, 4}};
    for (const Case& c : toCodePoints) EXPECT_EQ(LUTF16ToCodePointIndex(kText, c.utf16), c.codePoint) << c.utf16;
    // Code point 2 starts after the two-unit emoji, at unit 3. A code point past the end (99)
    // clamps to the unit length 5.
    const Case toUtf16[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {5, 99}};
    for (const Case& c : toUtf16) EXPECT_EQ(LCodePointToUTF16Index(kText, c.codePoint), c.utf16) << c.codePoint;
}

TEST(Utf8CodePoints, InvalidBytesReadAsReplacementOneByteEach) {
    const std::string bad = "\xC3(\xE2\x82\xF0\x9F\x98\x80\xED\xA0\x80";
    std::u32string decoded;
    // Each call advances pos past what it read. The expectation shows that a malformed sequence
    // yields one U+FFFD per byte, while the intact four-byte emoji decodes whole.
    for (size_t pos = 0; pos < bad.size();) decoded += LNextCodePoint(bad, pos);
    EXPECT_EQ(decoded, std::u32string(U"\uFFFD(\uFFFD\uFFFD\U0001F600\uFFFD\uFFFD\uFFFD"));
    std::string out;
    // 0xD800 is a lone surrogate, and the expected output shows it written as U+FFFD.
    for (char32_t c : {char32_t(0x41), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600), char32_t(0xD800)}) {
        LAppendUTF8(out, c);
    }
    EXPECT_EQ(out, "A\u00e9\u20ac\U0001F600\uFFFD");
}

}  // namespace
