/*
 * Tests LStringLongTemplate for char and for 16-bit units. A default string has no buffer yet
 * reads as a shared empty text. Sizing, assigning and appending create buffers, and each capacity
 * counts the terminator, so "hello" takes 6. Appending beyond the buffer grows it: a first append
 * allocates 260, and one more character into a full 260 gives 521. MakeUTF16 and ToAscii convert
 * plain ASCII text to and from 16-bit strings so the UTF-16 cases can be written as ordinary
 * literals.
 */
#include "library/foundation/string_long.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using String = LStringLongTemplate<char>;
using String16 = LStringLongTemplate<unsigned short>;

// Widens each ASCII byte to one 16-bit unit and builds the string from position 0 with the text
// length as the count; the appended zero only terminates the source.
String16 MakeUTF16(const std::string& ascii) {
    std::vector<unsigned short> units(ascii.begin(), ascii.end());
    units.push_back(0);
    return String16(units.data(), 0, ascii.size());
}

// Narrows each unit back to a char, stopping at the first zero.
std::string ToAscii(const String16& s) {
    std::string out;
    for (const unsigned short* p = s.c_str(); *p != 0; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

TEST(StringLongEmpty, DefaultStringHasNoBufferAndReadsEmpty) {
    String s;
    // c_str returns the shared empty text while get shows there is no buffer, and Clear does not
    // allocate one.
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.get(), nullptr);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0u);
    s.Clear();
    EXPECT_EQ(s.get(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 0u);
}

TEST(StringLongEmpty, EmptyTextsAreShared) {
    // Every empty string of a type points at the same text, so c_str on an empty string can be
    // compared by address.
    EXPECT_EQ(LEmptyString<char>(), String().c_str());
    EXPECT_EQ(LEmptyString<unsigned short>(), szEmptyStringUTF16);
    EXPECT_EQ(String16().c_str(), szEmptyStringUTF16);
    EXPECT_EQ(szEmptyStringUTF16[0], 0);
}

TEST(StringLongConstruct, SizedStringHoldsEmptyTextOrNoBuffer) {
    String sized(16);
    ASSERT_NE(sized.get(), nullptr);
    EXPECT_EQ(sized.GetCapacity(), 16u);
    EXPECT_EQ(sized.GetLength(), 0u);
    EXPECT_STREQ(sized.c_str(), "");

    // A size of 0 allocates nothing.
    String none(size_t{0});
    EXPECT_EQ(none.get(), nullptr);
}

TEST(StringLongConstruct, TextAndCopiesAreExact) {
    String s("hello");
    EXPECT_STREQ(s.c_str(), "hello");
    EXPECT_EQ(s.GetLength(), 5u);
    EXPECT_EQ(s.GetCapacity(), 6u);

    String copy(s);
    EXPECT_STREQ(copy.c_str(), "hello");
    // The copy gets its own buffer with the same capacity.
    EXPECT_NE(copy.get(), s.get());
    EXPECT_EQ(copy.GetCapacity(), 6u);

    String empty;
    String emptyCopy(empty);
    EXPECT_EQ(emptyCopy.get(), nullptr);
}

TEST(StringLongConstruct, CopyKeepsOnlyTheSourceLength) {
    String s(300);
    s.Append("abc");
    String copy(s);
    // The copy sizes its buffer by the length and not by the source's capacity: "abc" in a
    // 300-unit buffer copies into 4.
    EXPECT_EQ(copy.GetCapacity(), 4u);
    EXPECT_STREQ(copy.c_str(), "abc");
}

struct SubStringCase {
    size_t pos;
    size_t count;
    const char* expected;  // null: no buffer
    size_t capacity;
};

TEST(StringLongSubString, TakesWhatLiesWithinTheText) {
    // AssignSubString clamps count to the text: position 1 with count 5 in "abc" gives "bc" with
    // capacity 3. A count of 0, or a position of 3 or more, leaves no buffer at all, so "old text"
    // is gone too.
    const SubStringCase cases[] = {
        {3, 5, nullptr, 0}, {1, 0, nullptr, 0}, {1, 5, "bc", 3},
        {0, 3, "abc", 4},   {0, 1, "a", 2},     {2, 1, "c", 2},
        {7, 1, nullptr, 0},
    };
    for (const SubStringCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " count " << c.count);
        String s("old text");
        s.AssignSubString("abc", c.pos, c.count);
        if (c.expected == nullptr) {
            EXPECT_EQ(s.get(), nullptr);
            EXPECT_EQ(s.GetLength(), 0u);
        } else {
            EXPECT_STREQ(s.c_str(), c.expected);
            EXPECT_EQ(s.GetCapacity(), c.capacity);
        }
        // The constructor with the same arguments must give the same text.
        String built("abc", c.pos, c.count);
        EXPECT_STREQ(built.c_str(), s.c_str());
    }
}

TEST(StringLongSubString, OwnBufferAsSource) {
    String s("abcdef");
    // The source points into the string's own buffer, and the result is still "cde".
    s.AssignSubString(s.c_str(), 2, 3);
    EXPECT_STREQ(s.c_str(), "cde");
}

TEST(StringLongAssign, SelfAndOwnBufferKeepTheText) {
    String s("keep me");
    const String& alias = s;
    s = alias;
    EXPECT_STREQ(s.c_str(), "keep me");

    // Assigning a pointer into the same buffer keeps "me" from offset 5, and the length becomes 2.
    s = s.c_str() + 5;
    EXPECT_STREQ(s.c_str(), "me");
    EXPECT_EQ(s.GetLength(), 2u);

    s = s.c_str();
    EXPECT_STREQ(s.c_str(), "me");
}

TEST(StringLongAssign, FromStringAndFromEmptyString) {
    String s("one");
    String other("two two");
    s = other;
    EXPECT_STREQ(s.c_str(), "two two");
    // The capacity fits the assigned text: 7 characters plus the terminator.
    EXPECT_EQ(s.GetCapacity(), 8u);

    String empty;
    // Copy-assigning an empty string leaves no buffer rather than an empty one.
    s = empty;
    EXPECT_EQ(s.get(), nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringLongAssign, AssignMovesTheBuffer) {
    String s("old");
    String other("moved");
    const char* buffer = other.get();
    // Assign hands over the other string's buffer pointer, so the other ends with no buffer,
    // length 0 and capacity 0.
    s.Assign(other);
    EXPECT_EQ(s.get(), buffer);
    EXPECT_STREQ(s.c_str(), "moved");
    EXPECT_EQ(other.get(), nullptr);
    EXPECT_EQ(other.GetLength(), 0u);
    EXPECT_EQ(other.GetCapacity(), 0u);

    s.Assign(s);
    EXPECT_STREQ(s.c_str(), "moved");
}

TEST(StringLongAppend, EmptyTextGivesABufferButEmptyStringDoesNot) {
    String text;
    // Appending empty text still allocates the first 260-unit buffer, while appending an empty
    // String allocates nothing.
    text.Append("");
    ASSERT_NE(text.get(), nullptr);
    EXPECT_EQ(text.GetCapacity(), 260u);
    EXPECT_STREQ(text.c_str(), "");

    String fromString;
    fromString.Append(String());
    EXPECT_EQ(fromString.get(), nullptr);
}

TEST(StringLongAppend, GrowthStartsAt260AndAddsTheCapacity) {
    String s(260);
    s.Append(std::string(259, 'x').c_str());
    EXPECT_EQ(s.GetCapacity(), 260u);
    // At 259 characters plus the terminator the buffer is full, so one more character grows the
    // capacity from 260 to 521 and the 'y' lands at index 259.
    s.Append('y');
    EXPECT_EQ(s.GetCapacity(), 521u);
    EXPECT_EQ(s.GetLength(), 260u);
    EXPECT_EQ(s.c_str()[259], 'y');
    EXPECT_EQ(s.c_str()[260], 0);

    String first;
    first.Append('a');
    EXPECT_EQ(first.GetCapacity(), 260u);
}

TEST(StringLongAppend, PartsJoinInOrder) {
    String s;
    s.Append("ab");
    s.Append('c');
    // The count form appends only the first 2 characters, "de".
    s.Append("defgh", 2);
    s.Append(String("fg"));
    EXPECT_STREQ(s.c_str(), "abcdefg");
    EXPECT_EQ(s.GetLength(), 7u);
}

TEST(StringLongAppend, StringAppendedToItselfDoubles) {
    String s("abc");  // capacity 4: the append must grow and still read the old text
    s.Append(s);
    EXPECT_STREQ(s.c_str(), "abcabc");
    std::string longText(300, 'q');
    // The 300-character case already exceeds 260 and must still read its whole text while growing
    // to append it to itself.
    String big(longText.c_str());
    big.Append(big);
    EXPECT_EQ(std::string(big.c_str()), longText + longText);
}

TEST(StringLongAppend, LongTextGrowsPastEveryStep) {
    String s;
    std::string expected;
    // 2000 appends of 10 characters give 20000, passing through several growth steps.
    for (int i = 0; i < 2000; ++i) {
        s.Append("0123456789");
        expected += "0123456789";
    }
    EXPECT_EQ(std::string(s.c_str()), expected);
    EXPECT_GT(s.GetCapacity(), s.GetLength());
}

TEST(StringLongGrow, NeverShrinksAndKeepsText) {
    String s("abc");
    // GrowToSize never lowers the capacity: asking for 2 keeps 4, while asking for 100 raises it
    // and keeps the text.
    EXPECT_TRUE(s.GrowToSize(2));
    EXPECT_EQ(s.GetCapacity(), 4u);
    EXPECT_TRUE(s.GrowToSize(100));
    EXPECT_EQ(s.GetCapacity(), 100u);
    EXPECT_STREQ(s.c_str(), "abc");

    String none;
    // On a string with no buffer it allocates one that holds empty text.
    EXPECT_TRUE(none.GrowToSize(10));
    EXPECT_STREQ(none.get(), "");
}

TEST(StringLongLength, SetLengthAndUpdateLength) {
    String s("abcdef");
    // SetLength cuts the text at the new length.
    s.SetLength(3);
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_EQ(s.GetLength(), 3u);

    s.GrowToSize(20);
    strcpy(s.get(), "written directly");
    // After writing into the buffer directly, UpdateLength recounts up to the first terminator and
    // finds 16.
    s.UpdateLength();
    EXPECT_EQ(s.GetLength(), 16u);

    String none;
    none.UpdateLength();
    EXPECT_EQ(none.GetLength(), 0u);
}

TEST(StringLongLength, ClearKeepsTheBuffer) {
    String s("abc");
    const char* buffer = s.get();
    // Clear keeps the buffer and its capacity and only empties the text.
    s.Clear();
    EXPECT_EQ(s.get(), buffer);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetCapacity(), 4u);
}

struct CompareCase {
    const char* text;
    const char* other;
    int sign;
};

TEST(StringLongCompare, FollowsByteOrder) {
    const CompareCase cases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"b", "abc", 1},
        {"", "", 0},       {"", "a", -1},      {"ABC", "abc", -1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " vs " << c.other);
        String s(c.text);
        const int result = s.CompareTo(c.other);
        // Reduces CompareTo to its sign; "ABC" is below "abc" because uppercase bytes are smaller.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        EXPECT_EQ(s.Equals(c.other), c.sign == 0);
        EXPECT_EQ(s == c.other, c.sign == 0);
    }
    EXPECT_EQ(String().CompareTo(""), 0);
    // The count limits the comparison to the first 3 characters, so "abcX" and "abcY" tie; with 4,
    // 'X' < 'Y' decides it.
    EXPECT_EQ(String("abcX").CompareTo("abcY", 3), 0);
    EXPECT_LT(String("abcX").CompareTo("abcY", 4), 0);
}

TEST(StringLongReplace, ReplacesEveryOccurrence) {
    String s("a/b/c/");
    // ReplaceChar changes every '/', the last one included; on a string without a buffer it
    // allocates nothing.
    s.ReplaceChar('/', '\\');
    EXPECT_STREQ(s.c_str(), "a\\b\\c\\");
    String none;
    none.ReplaceChar('a', 'b');
    EXPECT_EQ(none.get(), nullptr);
}

TEST(StringLongUTF16, FindAndFindLast) {
    String16 s = MakeUTF16("abcabc");
    EXPECT_EQ(s.GetLength(), 6u);
    EXPECT_EQ(s.Find('b'), 1);
    EXPECT_EQ(s.FindLast('b'), 4);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.FindLast('z'), -1);
    // FindLast scans from the end: in "abcabc" the last 'a' is at 3 and the last 'b' at 4.
    EXPECT_EQ(s.FindLast('a'), 3);
    EXPECT_EQ(String16().FindLast('a'), -1);
    EXPECT_EQ(String16().Find('a'), -1);
}

struct TrimCase {
    const char* text;
    const char* leading;
    const char* trailing;
    const char* both;
};

TEST(StringLongUTF16, SpacesAreRemovedAtTheEnds) {
    // An all-space text trims to empty with length 0, and "  ab c " shows that inner spaces stay.
    const TrimCase cases[] = {
        {"   ", "", "", ""},
        {"  ab c ", "ab c ", "  ab c", "ab c"},
        {"abc", "abc", "abc", "abc"},
        {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},  // only code 32 counts
        {"x", "x", "x", "x"},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.text);
        String16 leading = MakeUTF16(c.text);
        leading.RemoveLeadingSpaces();
        EXPECT_EQ(ToAscii(leading), c.leading);
        EXPECT_EQ(leading.GetLength(), strlen(c.leading));

        String16 trailing = MakeUTF16(c.text);
        trailing.RemoveTrailingSpaces();
        EXPECT_EQ(ToAscii(trailing), c.trailing);
        EXPECT_EQ(trailing.GetLength(), strlen(c.trailing));

        String16 both = MakeUTF16(c.text);
        both.Trim();
        EXPECT_EQ(ToAscii(both), c.both);
        EXPECT_EQ(both.GetLength(), strlen(c.both));
    }
    String16 none;
    none.Trim();
    EXPECT_EQ(none.get(), nullptr);
}

TEST(StringLongUTF16, SubStringOfAnotherStringAndAppend) {
    String16 source = MakeUTF16("hello world");
    String16 part;
    // A count past the end is clamped: position 6 of "hello world" with count 100 takes "world".
    part.AssignSubString(source, 6, 100);
    EXPECT_EQ(ToAscii(part), "world");
    part.Append(static_cast<unsigned short>('!'));
    EXPECT_EQ(ToAscii(part), "world!");
    EXPECT_EQ(part.GetLength(), 6u);

    const unsigned short units[] = {0x00E9, 0x4E2D, 0xD83D, 0xDE00, 0};
    // Starting at unit 1 with count 10 clamps to the 3 units after it, the first of which is
    // 0x4E2D.
    String16 wide(units, 1, 10);
    EXPECT_EQ(wide.GetLength(), 3u);
    EXPECT_EQ(wide.c_str()[0], 0x4E2D);

    String16 assigned;
    // Assigning a raw unit array copies up to its zero, giving 4 units.
    assigned = units;
    EXPECT_EQ(assigned.GetLength(), 4u);
    String16 copy(assigned);
    // The copy keeps the last unit, 0xDE00, at index 3.
    EXPECT_EQ(copy.c_str()[3], 0xDE00);
}

}  // namespace
