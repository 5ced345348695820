/*
 * Checks String conversions. Byte input must be well-formed UTF-8 or no String is made, and
 * IsValidUTF8 must agree with that choice. UTF-16 input is accepted, with each unpaired surrogate
 * replaced. Lengths count UTF-16 units. MacRoman maps every byte. Null text gives no string. A
 * copy of an immutable string is the same object, retained again. Lowercasing follows Unicode
 * casing rules.
 */
#include "platform/cf/cf_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace platform::cf {
namespace {

// A byte input, whether it should be accepted, and its length in UTF-16 units when it is.
struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
    size_t lengthUTF16;
};

void PrintTo(const Utf8Case& c, std::ostream* os)
{
    *os << c.name;
}

class StringFromUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(StringFromUtf8Test, AcceptsOnlyWellFormedUtf8)
{
    const Utf8Case& c = GetParam();
    OwnedRef<const String> string(String::CreateWithBytes(c.bytes.data(), c.bytes.size()));
    // IsValidUTF8 must predict exactly whether CreateWithBytes succeeds.
    EXPECT_EQ(IsValidUTF8(c.bytes), c.valid);
    ASSERT_EQ(static_cast<bool>(string), c.valid);
    if (!c.valid)
        return;
    // A valid string gives back its exact bytes, including the embedded NUL, because it was built
    // from a pointer and a length.
    EXPECT_EQ(string->UTF8(), c.bytes);
    EXPECT_EQ(string->LengthUTF16(), c.lengthUTF16);
    EXPECT_EQ(string->UTF16().size(), c.lengthUTF16);
}

// Length traces: "a" plus one two-byte sequence gives 2 units, one three-byte sequence gives 1,
// and one four-byte sequence gives 2 because it needs a surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringFromUtf8Test,
    ::testing::Values(Utf8Case{"empty", "", true, 0},
                      Utf8Case{"ascii", "abc", true, 3},
                      Utf8Case{"two_byte", "a\xC3\xA9", true, 2},
                      Utf8Case{"three_byte", "\xE2\x82\xAC", true, 1},
                      Utf8Case{"four_byte_is_a_pair", "\xF0\x9F\x8E\xB5", true, 2},
                      Utf8Case{"embedded_nul", std::string("a\0b", 3), true, 3},
                      Utf8Case{"lone_lead", "abc\xC3", false, 0},
                      Utf8Case{"lone_continuation", "\x80", false, 0},
                      Utf8Case{"overlong_slash", "\xC0\xAF", false, 0},
                      Utf8Case{"overlong_three", "\xE0\x80\xAF", false, 0},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false, 0},
                      Utf8Case{"above_unicode", "\xF4\x90\x80\x80", false, 0},
                      Utf8Case{"latin1_byte", "caf\xE9", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf16Case {
    const char* name;
    std::u16string units;
    std::string utf8;
};

void PrintTo(const Utf16Case& c, std::ostream* os)
{
    *os << c.name;
}

class StringFromUtf16Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(StringFromUtf16Test, ConvertsAndReplacesUnpairedSurrogates)
{
    const Utf16Case& c = GetParam();
    OwnedRef<const String> string(String::CreateWithCharacters(c.units.data(), c.units.size()));
    ASSERT_TRUE(string);
    EXPECT_EQ(string->UTF8(), c.utf8);
}

// An unpaired surrogate, high or low, becomes the replacement character (three UTF-8 bytes), while
// the units around it convert normally.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringFromUtf16Test,
    ::testing::Values(Utf16Case{"empty", u"", ""},
                      Utf16Case{"accent", u"a\u00E9", "a\xC3\xA9"},
                      Utf16Case{"pair", u"\U0001F3B5", "\xF0\x9F\x8E\xB5"},
                      Utf16Case{"lone_high", std::u16string(1, char16_t(0xD834)) + u"x", "\xEF\xBF\xBDx"},
                      Utf16Case{"lone_low", std::u16string(1, char16_t(0xDD1E)), "\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(String, Utf16RoundTripKeepsEveryUnit)
{
    std::u16string units = u"Zephon \u00E9\u20AC\U0001F3B5";
    OwnedRef<const String> string(String::CreateWithCharacters(units.data(), units.size()));
    ASSERT_TRUE(string);
    // A round trip through UTF-8 storage returns every unit unchanged, so valid input is neither
    // normalised nor replaced.
    EXPECT_EQ(string->UTF16(), units);
    EXPECT_EQ(string->LengthUTF16(), units.size());
}

TEST(String, MacRomanReadsEveryByte)
{
    const char lone[] = "\xC3";
    // A byte that would be a lone lead byte in UTF-8 is valid here, because MacRoman maps each
    // byte to a character.
    OwnedRef<const String> root(String::CreateWithCString(lone, String::Encoding::MacRoman));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->UTF8(), "\xE2\x88\x9A"); // U+221A square root
    const char mixed[] = "a\x8E\xDB\xFF";
    OwnedRef<const String> text(String::CreateWithCString(mixed, String::Encoding::MacRoman));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->UTF8(), "a\xC3\xA9\xE2\x82\xAC\xCB\x87"); // a e-acute euro caron
}

TEST(String, NullTextGivesNoString)
{
    EXPECT_EQ(String::CreateWithCString(nullptr), nullptr);
    EXPECT_EQ(String::CreateWithBytes(nullptr, 3), nullptr);
    // A null pointer is refused even when a nonzero length is given.
    EXPECT_EQ(String::CreateWithCharacters(nullptr, 1), nullptr);
}

TEST(String, CopyOfAnImmutableStringIsTheSameValue)
{
    OwnedRef<const String> string(String::CreateWithCString("x"));
    OwnedRef<const String> copy(String::CreateCopy(string.get()));
    // The same pointer comes back with one more reference, which the caller owns and must release.
    EXPECT_EQ(copy.get(), string.get());
    EXPECT_EQ(GetRetainCount(string.get()), 2);
}

TEST(String, LowercaseFollowsUnicode)
{
    OwnedRef<const String> string(String::CreateWithCString("ZePHON \xC3\x89T\xC3\x89 \xCE\xA3\xCE\x91\xCE\xA3"));
    OwnedRef<const String> lower(String::CreateLowercase(string.get()));
    ASSERT_TRUE(lower);
    // The last capital sigma lowers to a different form than the first, so the mapping depends on
    // a character's position in the word.
    EXPECT_EQ(lower->UTF8(), "zephon \xC3\xA9t\xC3\xA9 \xCF\x83\xCE\xB1\xCF\x82"); // final sigma
    EXPECT_EQ(String::CreateLowercase(nullptr), nullptr);
}

} // namespace
} // namespace platform::cf
