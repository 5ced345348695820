/*
 * Tests small text and number helpers. They cover case-insensitive search on const and mutable,
 * narrow and wide strings, parsing sizes and hexadecimal, writing 64-bit values in a radix,
 * uppercasing in place and printing to standard output. The rest cover three-way comparisons of
 * wide strings and of text endings, and the range of the random float. Comparison results are
 * reduced to their sign, since only the sign is pinned.
 */
#include "library/system/text/text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/system/random.h"

namespace {

TEST(CaseInsensitiveSearch, NarrowAndWideTexts) {
    struct Case {
        const char* text;
        const char* part;
        int at;  // -1 for none
    };
    // An empty part finds nothing, and "aaab" with "AAB" at 1 shows the search resumes after a
    // partial match.
    const Case cases[] = {
        {"Hello World", "hello world", 0},
        {"Hello World", "WORLD", 6},
        {"abc", "abcd", -1},
        {"abc", "", -1},
        {"aaab", "AAB", 1},
        {"", "a", -1},
        {"xyz", "q", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.part);
        const char* found = tstristr(c.text, c.part);
        EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.text), c.at);
        std::string mutableText = c.text;
        char* mutableFound = tstristr(mutableText.data(), c.part);
        EXPECT_EQ(mutableFound == nullptr ? -1 : static_cast<int>(mutableFound - mutableText.data()), c.at);

        // Widening byte by byte is enough because every sample is ASCII.
        const std::wstring wideText(c.text, c.text + strlen(c.text));
        const std::wstring widePart(c.part, c.part + strlen(c.part));
        const wchar_t* wideFound = tstristr(wideText.c_str(), widePart.c_str());
        EXPECT_EQ(wideFound == nullptr ? -1 : static_cast<int>(wideFound - wideText.c_str()), c.at);
        std::wstring mutableWide = wideText;
        wchar_t* mutableWideFound = tstristr(mutableWide.data(), widePart.c_str());
        EXPECT_EQ(mutableWideFound == nullptr ? -1 : static_cast<int>(mutableWideFound - mutableWide.data()), c.at);
    }
}

TEST(NumberText, SizesAndHexadecimal) {
    size_t value = 7;
    // Parsing skips leading spaces and stops at the first non-digit; a failed parse leaves value
    // untouched.
    EXPECT_TRUE(ttosize_t("1234 rest", value));
    EXPECT_EQ(value, 1234u);
    EXPECT_TRUE(ttosize_t("  18446744073709551615", value));
    EXPECT_EQ(value, 18446744073709551615ull);
    value = 7;
    EXPECT_FALSE(ttosize_t("none", value));
    EXPECT_EQ(value, 7u);

    struct Hex {
        const wchar_t* text;
        unsigned int value;
    };
    // Parsing stops at the first non-hex character and gives 0 when there is none; for "123456789"
    // the leading digit shifts out of the 32-bit result, leaving 0x23456789.
    const Hex cases[] = {{L"1F ", 31}, {L"z", 0}, {L"", 0}, {L"ffFF", 0xFFFF}, {L"123456789", 0x23456789}, {L"a-b", 10}};
    for (const Hex& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(wtoh(c.text), c.value);
    }
}

TEST(NumberText, SignedValuesInEachRadix) {
    struct Case {
        long long value;
        int radix;
        const char* text;
    };
    // Negative values print as two's complement in radix 16 and 8 but signed in radix 10. The
    // minimum is written as -max - 1 because 9223372036854775808 does not fit a long long literal.
    const Case cases[] = {
        {-1, 16, "ffffffffffffffff"}, {-1, 10, "-1"}, {255, 16, "ff"}, {8, 8, "10"},
        {-9223372036854775807LL - 1, 10, "-9223372036854775808"}, {-1, 8, "1777777777777777777777"}, {42, 2, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[32];
        EXPECT_EQ(_i64toa(c.value, buffer, c.radix), buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(TextCase, UpperCasesInPlace) {
    char text[] = "Mixed case 123 z";
    EXPECT_EQ(strupr(text), text);
    EXPECT_STREQ(text, "MIXED CASE 123 Z");
}

TEST(TextCase, PrintsToStandardOutput) {
    testing::internal::CaptureStdout();
    const int printed = tprintf("%s=%d\n", "value", 42);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "value=42\n");
    // The result counts every printed character, the newline included: 9.
    EXPECT_EQ(printed, 9);
}

TEST(WideCompare, IsAThreeWayComparison) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    const Case cases[] = {
        {L"abc", L"abc", 0}, {L"abd", L"abc", 1}, {L"abc", L"abd", -1},
        {L"abc", L"abcd", -1}, {L"abcd", L"abc", 1}, {L"", L"", 0}, {L"", L"a", -1},
        // Characters above the 16-bit range compare by value too.
        {L"\U0001F600", L"a", 1},
    };
    for (const Case& c : cases) {
        const int result = wstrcmp(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

TEST(TextEnding, ComparesTheLastCharacters) {
    struct Case {
        const char* text;
        const char* ending;
        int sign;
    };
    // The ending is compared against the text's tail of the same length; a text shorter than the
    // ending compares below it, and an empty ending matches anything.
    const Case cases[] = {
        {"name.txt", ".txt", 0}, {"txt", ".txt", -1}, {"name.txu", ".txt", 1},
        {"name.txa", ".txt", -1}, {"name", "", 0}, {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.ending);
        const int result = tstrcmpend(c.text, c.ending);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

TEST(RandomFraction, StaysWithinZeroAndOne) {
    float low = 1.0f;
    float high = 0.0f;
    // Both bounds are inclusive; 2000 draws should reach below 0.1 and above 0.9, which shows the
    // values spread across the range.
    for (int i = 0; i < 2000; ++i) {
        const float value = LRandomFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    EXPECT_LT(low, 0.1f);
    EXPECT_GT(high, 0.9f);
    // After drawing, the randomizing flag must be set.
    EXPECT_TRUE(gbLRandomizeCalled.load());
}

}  // namespace
