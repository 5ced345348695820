// Platform strings: the owner, the text conversions, lower-casing and the
// autorelease pool behind the conversions.

#include "library/system/cf/cf_string.h"

#include <gtest/gtest.h>

#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/cf/auto_release_pool.h"

namespace {

using platform::cf::GetRetainCount;
using platform::cf::String;

// Checks LCFString and the conversion helpers beside it: building from UTF-8, UTF-16 and wide
// text, reading back into growable strings and fixed buffers, lengths, adoption of references,
// lower-casing and LAutoReleasePool. TextOf reads a holder back into a growable string. Invalid
// UTF-8 keeps only the text before the first bad byte, and a cut into a buffer never splits a
// character. The conversion tests keep a pool open around the strings they make.
std::string TextOf(const LCFString& string) {
    LStringLongTemplate<char> text;
    string.GetString(text);
    return text.c_str();
}

TEST(CFString, MadeFromUTF8Text) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // A continuation byte at the very start leaves an empty string, yet the holder is still valid.
    const Case cases[] = {
        {"ASCII", "hello", "hello"},
        {"two-byte characters", "h\xC3\xA9llo", "h\xC3\xA9llo"},
        {"four-byte character", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
        {"empty", "", ""},
        {"invalid byte keeps the text before it", "abc\xFF" "def", "abc"},
        {"overlong form keeps the text before it", "ab\xC0\xAF", "ab"},
        {"lone continuation byte first", "\x80xyz", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCFString string(c.text);
        ASSERT_TRUE(string.IsValid());
        EXPECT_EQ(TextOf(string), c.expected);
    }
}

TEST(CFString, CutIntoABufferAtCharacterBoundaries) {
    struct Case {
        const char* text;
        size_t size;
        const char* expected;
    };
    // Size counts the terminator: with 4, 'a' and one two-byte character take 3 and the terminator
    // the 4th. With 5, the second character needs 2 more plus the terminator, so it is dropped; 6
    // fits both. A four-byte character in 4 bytes leaves no room for the terminator, giving an
    // empty text, as does size 1.
    const Case cases[] = {
        {"a\xC3\xA9", 4, "a\xC3\xA9"},
        {"a\xC3\xA9\xC3\xA9", 4, "a\xC3\xA9"},
        {"a\xC3\xA9\xC3\xA9", 5, "a\xC3\xA9"},
        {"a\xC3\xA9\xC3\xA9", 6, "a\xC3\xA9\xC3\xA9"},
        {"\xF0\x9F\x98\x80", 4, ""},
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " into " + std::to_string(c.size));
        LCFString string(c.text);
        char buffer[16];
        memset(buffer, 'x', sizeof(buffer));
        string.GetString(buffer, c.size);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(CFString, EmptyHolder) {
    LCFString empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetLengthUTF16(), 0u);
    // The buffer and the string start non-empty so the test sees that an empty holder clears both.
    char buffer[8] = "full";
    empty.GetString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
    LStringLongTemplate<char> text("previous");
    empty.GetString(text);
    EXPECT_STREQ(text.c_str(), "");
}

TEST(CFString, Lengths) {
    LCFString string("a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(string.GetLengthUTF16(), 4u);
    // 1, 2 and 4 bytes of UTF-8 make 4 UTF-16 units, the four-byte character as a surrogate pair.
    // GetLengthUTF8Bytes gives 24, six bytes per UTF-16 unit, not the 7 bytes the text takes.
    EXPECT_EQ(string.GetLengthUTF8Bytes(), 24u);
}

TEST(CFString, OwnershipOfReferences) {
    CFStringRef adopted = String::CreateWithCString("adopted");
    {
        // Constructing from a reference adopts it, so the count stays at 1; the retain taken next
        // is the one left after the holder ends.
        LCFString holder(adopted);
        EXPECT_EQ(GetRetainCount(adopted), 1);
        CFRetain(adopted);
        EXPECT_EQ(GetRetainCount(adopted), 2);
    }
    // The holder released its one reference.
    EXPECT_EQ(GetRetainCount(adopted), 1);
    {
        LCFString copy;
        // CreateCopyFrom retains instead of adopting, raising the count to 2, and Release gives
        // that reference back.
        copy.CreateCopyFrom(adopted);
        EXPECT_EQ(GetRetainCount(adopted), 2);
        EXPECT_EQ(TextOf(copy), "adopted");
        copy.Release();
        EXPECT_FALSE(copy.IsValid());
        EXPECT_EQ(GetRetainCount(adopted), 1);
    }
    {
        LCFString taken(adopted);
        // Invalidate forgets the reference without releasing it, so the holder's end leaves the
        // count at 1.
        taken.Invalidate();
        EXPECT_FALSE(taken.IsValid());
    }
    EXPECT_EQ(GetRetainCount(adopted), 1);
    CFRelease(adopted);
}

TEST(CFString, ConversionToAPlatformString) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // A null text still gives a string, one that reads back as empty. Only an incomplete character
    // at the very end is dropped; a lone lead byte or an invalid byte anywhere else makes the
    // whole text read as Mac Roman, one character per byte.
    const Case cases[] = {
        {"null", nullptr, ""},
        {"valid", "h\xC3\xA9llo", "h\xC3\xA9llo"},
        {"an incomplete character at the end goes alone", "abc\xC3", "abc"},
        {"a complete character before it stays", "ab\xC3\xA9\xE2\x82", "ab\xC3\xA9"},
        // 0xC3 alone reads in Mac Roman as the square root sign.
        {"a lone lead byte reads as Mac Roman", "\xC3", "\xE2\x88\x9A"},
        {"an invalid byte inside reads as Mac Roman", "a\xFF" "b", "a\xCB\x87" "b"},
    };
    LAutoReleasePool pool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFStringRef string = LMacNSStringFromString(c.text);
        ASSERT_NE(string, nullptr);
        EXPECT_STREQ(LNS2CString(string), c.expected);
    }
}

TEST(CFString, ConversionFromUTF16) {
    const unsigned short hi[] = {'h', 'i', 0};
    // The surrogate pair becomes one four-byte character, while a lone surrogate is replaced by a
    // three-byte character.
    const unsigned short smile[] = {0xD83D, 0xDE00, 0};
    const unsigned short lone[] = {'a', 0xD800, 0};
    LAutoReleasePool pool;
    EXPECT_STREQ(LNS2CString(LMacNSStringFromUnicodeString(hi)), "hi");
    EXPECT_STREQ(LNS2CString(LMacNSStringFromUnicodeString(smile)), "\xF0\x9F\x98\x80");
    EXPECT_STREQ(LNS2CString(LMacNSStringFromUnicodeString(lone)), "a\xEF\xBF\xBD");
    EXPECT_STREQ(LNS2CString(LMacNSStringFromUnicodeString(nullptr)), "");
    EXPECT_STREQ(LNS2CString(nullptr), "");
}

TEST(CFString, LowerCasing) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The 260-byte buffer cannot hold the last case in full: the result is the 258 lower-cased
    // letters without the two-byte character.
    const Case cases[] = {
        {"ABC def", "abc def"},
        {"\xC3\x84PFEL", "\xC3\xA4pfel"},
        {"", ""},
        // Invalid text lower-cases the part before the bad byte.
        {"AB\xFF" "CD", "ab"},
        {std::string(258, 'A') + "\xC3\x84", std::string(258, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        char buffer[260];
        tlstrcpy(buffer, c.text.c_str());
        LCharsetsLowerCase(buffer);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
}

TEST(AutoReleasePool, ReleasesWhatItWasGivenWhenItEnds) {
    CFStringRef kept = String::CreateWithCString("kept");
    {
        LAutoReleasePool outer;
        {
            LAutoReleasePool inner;
            // LAutoRelease hands the reference to the innermost open pool; ending that pool
            // releases it.
            LAutoRelease(CFRetain(kept));
            EXPECT_EQ(GetRetainCount(kept), 2);
        }
        EXPECT_EQ(GetRetainCount(kept), 1);
        // This reference goes to the outer pool, the innermost one still open, so a pool opened
        // and closed later does not take it.
        LAutoRelease(CFRetain(kept));
        {
            LAutoReleasePool inner;
        }
        // The inner pool had nothing; the outer one still holds its reference.
        EXPECT_EQ(GetRetainCount(kept), 2);
    }
    EXPECT_EQ(GetRetainCount(kept), 1);
    CFRelease(kept);
}

}  // namespace

namespace {

TEST(CFStringWide, ThirtyTwoBitTextsInAndOut) {
    // Each wchar_t holds one whole character, so the wide text reads back as 5 units while UTF-16
    // needs 6.
    const wchar_t text[] = L"A\u00E9\u20AC\U0001F600z";
    LCFString string(text);
    ASSERT_TRUE(string.IsValid());
    EXPECT_EQ(string.GetLengthUTF16(), 6u) << "the emoji takes two units";
    LStringLongTemplate<char> utf8;
    string.GetString(utf8);
    EXPECT_STREQ(utf8.c_str(), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");

    LStringLongTemplate<wchar_t> wide;
    string.GetString(wide);
    EXPECT_EQ(std::wstring(wide.c_str()), std::wstring(text));
    EXPECT_EQ(wide.GetLength(), 5u);

    wchar_t buffer[4];
    string.GetString(buffer, 4);
    EXPECT_EQ(std::wstring(buffer), L"A\u00E9\u20AC");

    LCFString none;
    none.GetString(wide);
    EXPECT_EQ(wide.GetLength(), 0u);
    buffer[0] = L'x';
    none.GetString(buffer, 4);
    EXPECT_EQ(buffer[0], 0);

    LCFString empty(L"");
    EXPECT_TRUE(empty.IsValid());
    EXPECT_EQ(empty.GetLengthUTF16(), 0u);
}

}  // namespace
