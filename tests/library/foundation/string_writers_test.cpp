/*
 * Tests three writers. Writer rewrites an LStringLongTemplate from its start, reusing the buffer
 * and growing it when needed. Appender continues after the existing text. FixedWriter fills a
 * caller's buffer of a given size and drops whatever does not fit. The new length and terminator
 * are in place after TerminateString or once the writer leaves scope.
 */
#include "library/foundation/string_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using String = LStringLongTemplate<char>;
using Writer = LStringLongTemplateWriter<char>;
using Appender = LStringLongTemplateAppender<char>;
using FixedWriter = LFixedLengthStringWriterTemplate<char>;

// Capacity 300 with "abcde" already stored, so tests can see whether the buffer is reused.
String FiveLettersInRoomFor300() {
    String s(300);
    s.Append("abcde");
    return s;
}

TEST(StringLongWriter, WritingNothingLeavesTheStringEmpty) {
    String s = FiveLettersInRoomFor300();
    s.GrowToSize(300);
    { Writer writer(s); }
    // The writer ended without adding anything, which empties the string, while its buffer stays
    // at least 260.
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_GE(s.GetCapacity(), 260u);
}

TEST(StringLongWriter, OverwritesFromTheStartReusingTheBuffer) {
    String s(300);
    s.Append("abcde");
    const char* buffer = s.get();
    {
        Writer writer(s);
        writer.AddChar('x');
        writer.AddCharacters("yz", 2);
        writer.Add("!");
        EXPECT_EQ(writer.GetLength(), 4u);
    }
    // The same pointer and capacity: four characters in room for 300 cause no reallocation.
    EXPECT_EQ(s.get(), buffer);
    EXPECT_EQ(s.GetCapacity(), 300u);
    EXPECT_STREQ(s.c_str(), "xyz!");
    EXPECT_EQ(s.GetLength(), 4u);
}

// A string without a buffer gets 260 when the writer starts. The 260th character needs room for
// 260 plus a terminator, which exceeds the capacity, so it grows fourfold to 1040.
TEST(StringLongWriter, NewStringTakes259CharactersThenGrowsFourfold) {
    String s;
    Writer writer(s);
    EXPECT_EQ(s.GetCapacity(), 260u);
    for (int i = 0; i < 259; ++i) writer.AddChar('a');
    EXPECT_EQ(s.GetCapacity(), 260u);
    writer.AddChar('b');
    EXPECT_EQ(s.GetCapacity(), 1040u);
    writer.TerminateString();
    EXPECT_EQ(s.GetLength(), 260u);
    EXPECT_EQ(std::string(s.c_str()), std::string(259, 'a') + "b");
}

struct BlockGrowthCase {
    size_t before;     // characters already written
    size_t block;      // then one block of this size
    size_t capacity;   // capacity afterwards
};

TEST(StringLongWriter, BlocksGrowFourfoldThenDoubleUntilTheyFit) {
    // 258 needs 259 and fits in 260. 259 needs 260 and goes to 1040. 1040 needs 1041, more than
    // 1040 even after 4x, so it doubles to 2080. 5000 needs 5001 and doubles three times from
    // 1040. 100 plus 100 needs 201 and stays at 260.
    const BlockGrowthCase cases[] = {
        {0, 258, 260},      // need 259 stays below 260
        {0, 259, 1040},     // need 260 reaches the capacity
        {0, 1040, 2080},    // 4x is not enough: doubles once
        {0, 5000, 8320},    // 1040 -> 2080 -> 4160 -> 8320
        {100, 100, 260},
    };
    for (const BlockGrowthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.block);
        String s;
        const std::string before(c.before, 'a');
        const std::string block(c.block, 'b');
        {
            Writer writer(s);
            writer.AddCharacters(before.data(), before.size());
            writer.AddCharacters(block.data(), block.size());
        }
        EXPECT_EQ(s.GetCapacity(), c.capacity);
        EXPECT_EQ(std::string(s.c_str()), before + block);
    }
}

TEST(StringLongWriter, NothingTerminatedUntilTheEnd) {
    String s("zzzzzzzz");
    s.GrowToSize(300);
    Writer writer(s);
    writer.AddCharacters("ab", 2);
    // The old text is still behind the new characters until termination.
    EXPECT_EQ(s.get()[2], 'z');
    writer.TerminateString();
    EXPECT_STREQ(s.c_str(), "ab");
}

TEST(StringLongAppender, ContinuesAfterTheExistingText) {
    String s = FiveLettersInRoomFor300();
    {
        Appender appender(s);
        // The appender starts from the length already in the string.
        EXPECT_EQ(appender.GetLength(), 5u);
        appender.AddChar('f');
        appender.AddCharacters("gh", 2);
        appender.Add("ij");
        EXPECT_EQ(appender.GetLength(), 10u);
    }
    EXPECT_STREQ(s.c_str(), "abcdefghij");
    EXPECT_EQ(s.GetLength(), 10u);
}

TEST(StringLongAppender, StringWithoutBufferGetsOne) {
    String s;
    { Appender appender(s); }
    // Even with nothing added, a string without a buffer gets a 260 buffer and an empty terminated
    // text.
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s.GetCapacity(), 260u);
    EXPECT_STREQ(s.c_str(), "");

    String t;
    {
        Appender appender(t);
        // 600 characters exceed the first 260, and all of them are kept.
        appender.Add(std::string(600, 'x').c_str());
    }
    EXPECT_EQ(t.GetLength(), 600u);
}

// kept is the smaller of written and size - 1, because the last byte is kept for the terminator;
// size 1 therefore keeps 0.
struct FixedCase {
    size_t size;
    size_t written;  // characters offered
    size_t kept;
};

TEST(FixedLengthStringWriter, KeepsSizeLessOneAndTerminatesInTheLastByte) {
    const FixedCase cases[] = {
        {260, 300, 259}, {260, 259, 259}, {260, 258, 258}, {1, 10, 0}, {2, 10, 1}, {10, 0, 0},
    };
    const std::string text(400, 'k');
    for (const FixedCase& c : cases) {
        // Forms 0, 1 and 2 offer the same characters one at a time, as one block and as a
        // terminated string.
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(testing::Message() << "size " << c.size << " written " << c.written << " form " << form);
            // Eight '#' past the size reveal any write beyond it.
            std::string buffer(c.size + 8, '#');
            {
                FixedWriter writer(buffer.data(), c.size);
                if (form == 0) {
                    for (size_t i = 0; i < c.written; ++i) writer.AddChar('k');
                } else if (form == 1) {
                    writer.AddCharacters(text.data(), c.written);
                } else {
                    writer.AddString(text.substr(0, c.written).c_str());
                }
                EXPECT_EQ(writer.GetLength(), c.kept);
            }
            EXPECT_EQ(strlen(buffer.c_str()), c.kept);
            EXPECT_EQ(buffer[c.kept], '\0');
            // Nothing is written past the caller's size.
            for (size_t i = c.size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#');
        }
    }
}

TEST(FixedLengthStringWriter, BlocksAreCutAtTheLimitAndThenDropped) {
    char buffer[8];
    FixedWriter writer(buffer, sizeof buffer);
    // Room for 7 characters: the second block is cut to "fg", and everything after it is dropped.
    writer.AddCharacters("abcde", 5);
    writer.AddCharacters("fghij", 5);
    writer.AddChar('z');
    writer.AddCharacters("more", 4);
    writer.TerminateString();
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(writer.GetLength(), 7u);
}

// With size 0, not even a terminator is written.
TEST(FixedLengthStringWriter, SizeZeroTouchesNothing) {
    char buffer[4] = {'#', '#', '#', '#'};
    {
        FixedWriter writer(buffer, 0);
        writer.AddChar('a');
        writer.AddCharacters("abc", 3);
        writer.AddString("abc");
        writer.TerminateString();
        EXPECT_EQ(writer.GetLength(), 0u);
    }
    EXPECT_EQ(buffer[0], '#');
}

}  // namespace
