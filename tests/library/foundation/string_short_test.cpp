/*
 * Tests the fixed-size short string, which fills exactly 260 bytes. It keeps at most 259
 * characters plus the terminator, cuts longer text on construction and on assignment, and offers
 * raw pointer access, clearing, whole copies and case-insensitive comparison.
 */
#include "library/foundation/string_short.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ShortString = LStringShortTemplate<char>;

// An input length and the number of characters expected to remain.
struct CutCase {
    size_t length;
    size_t kept;
};

TEST(StringShort, TextIsCutAt259Bytes) {
    // 259 is the 260-byte size minus the terminator, so 260, 300 and 5000 all keep 259.
    const CutCase cases[] = {{0, 0}, {1, 1}, {258, 258}, {259, 259}, {260, 259}, {300, 259}, {5000, 259}};
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text;
        // Letters cycle through a to z, so a cut in the wrong place changes the compared prefix.
        for (size_t i = 0; i < c.length; ++i) text.push_back(static_cast<char>('a' + i % 26));
        ShortString built(text.c_str());
        EXPECT_EQ(built.GetLength(), c.kept);
        EXPECT_EQ(std::string(built.c_str()), text.substr(0, c.kept));

        ShortString assigned("old");
        assigned = text.c_str();
        EXPECT_EQ(std::string(assigned.c_str()), text.substr(0, c.kept));
    }
}

TEST(StringShort, CutMaySplitAUTF8Sequence) {
    // 258 ASCII bytes and a two-byte letter: only its first byte fits.
    std::string text(258, 'a');
    text += "\xC3\xA9";
    ShortString s(text.c_str());
    EXPECT_EQ(s.GetLength(), 259u);
    // The cut counts bytes: index 258 is the last byte kept.
    EXPECT_EQ(static_cast<unsigned char>(s.c_str()[258]), 0xC3);
}

TEST(StringShort, EmptyClearAndAccessors) {
    ShortString s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0u);
    s = "text";
    EXPECT_FALSE(s.IsEmpty());
    // Both conversions yield the string's own buffer, so writing through raw changes the string.
    char* raw = s;
    const char* constRaw = static_cast<const ShortString&>(s);
    EXPECT_EQ(raw, s.get());
    EXPECT_EQ(constRaw, s.c_str());
    raw[0] = 'n';
    EXPECT_STREQ(s.c_str(), "next");
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(sizeof(ShortString), 260u);
}

TEST(StringShort, CopiesAreWholeAndIndependent) {
    ShortString a("first");
    ShortString b(a);
    ShortString c;
    c = a;
    a = "changed";
    EXPECT_STREQ(b.c_str(), "first");
    EXPECT_STREQ(c.c_str(), "first");
    // Assigning a string to itself through a reference must keep its text.
    const ShortString& alias = c;
    c = alias;
    EXPECT_STREQ(c.c_str(), "first");
}

TEST(StringShort, AssigningFromItsOwnTextKeepsTheTail) {
    ShortString s("prefix/name");
    // The source points seven bytes into the string's own buffer, so it overlaps the target being
    // written.
    s = s.c_str() + 7;
    EXPECT_STREQ(s.c_str(), "name");
}

struct CaseCompareCase {
    const char* a;
    const char* b;
    int sign;
};

TEST(StringShort, CompareIgnoresCase) {
    const CaseCompareCase cases[] = {
        {"Preset", "preset", 0}, {"abc", "ABD", -1}, {"b", "A", 1}, {"", "", 0}, {"", "a", -1},
    };
    for (const CaseCompareCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        ShortString s(c.a);
        const int byText = s.CompareToCaseInsensitive(c.b);
        const int byString = s.CompareToCaseInsensitive(ShortString(c.b));
        // Only the sign of each result is compared, mapped to -1, 0 or 1.
        EXPECT_EQ((byText > 0) - (byText < 0), c.sign);
        EXPECT_EQ((byString > 0) - (byString < 0), c.sign);
    }
}

}  // namespace
