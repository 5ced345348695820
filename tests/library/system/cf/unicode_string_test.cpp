/*
 * Checks that LUnicodeString turns zero-terminated 16-bit text into UTF-8 and into 32-bit wide
 * strings, joining surrogate pairs and replacing unpaired ones, and that no text at all gives
 * empty results.
 */
#include "library/system/cf/unicode_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeString, ConvertsToUTF8AndToThirtyTwoBitCharacters) {
    // 0xD83D 0xDE00 is one surrogate pair, so it must come out as the single character U+1F600,
    // which is four bytes in UTF-8.
    const unsigned short text[] = {'A', 0x00E9, 0xD83D, 0xDE00, 'z', 0};
    LUnicodeString string(text);
    LStringLongTemplate<char> utf8;
    string.GetString(utf8);
    EXPECT_STREQ(utf8.c_str(), "A\xC3\xA9\xF0\x9F\x98\x80z");
    LStringLongTemplate<wchar_t> wide;
    string.GetString(wide);
    EXPECT_EQ(std::wstring(wide.c_str()), L"A\u00E9\U0001F600z");

    // A high surrogate with no low one after it becomes the three-byte replacement character
    // U+FFFD, and the text after it is kept.
    const unsigned short lone[] = {'a', 0xD800, 'b', 0};
    LUnicodeString unpaired(lone);
    unpaired.GetString(utf8);
    EXPECT_STREQ(utf8.c_str(), "a\xEF\xBF\xBD" "b");
}

TEST(UnicodeString, NoTextGivesEmptyStrings) {
    LStringLongTemplate<char> utf8("stale");
    LStringLongTemplate<wchar_t> wide;
    wide = L"stale";
    // A null pointer counts as no text, so both outputs, filled with "stale" beforehand, must come
    // out empty.
    LUnicodeString none(nullptr);
    none.GetString(utf8);
    none.GetString(wide);
    EXPECT_STREQ(utf8.c_str(), "");
    EXPECT_EQ(wide.GetLength(), 0u);
    LUnicodeString empty;
    EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
