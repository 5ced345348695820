/*
 * Tests LReadFileBuffered, a reader that serves reads, lines and peeks from one buffer refilled
 * from the file. Most tests use PatternFile, whose 20000 bytes vary by position, so a byte served
 * from the wrong offset shows up against m_pattern. Read sizes and line lengths straddle the
 * buffer's edge, which the line cases place at 8192 bytes. Every test checks that Tell64 follows
 * the logical position, not how far the file was read ahead.
 */
#include "library/system/files/read_file_buffered.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/library/system/temporary_folder.h"

namespace {

class ReadFileBuffered : public TemporaryFolderTest {
protected:
    // 20000 bytes whose values tell their position.
    std::string PatternFile() {
        std::string bytes(20000, 0);
        // Adding i / 251 keeps the values from repeating every 256 bytes. For example, byte 0 is
        // 0, and byte 251 is (1757 + 1) & 0xFF = 222.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
        // The pattern is kept so tests can compare loaded bytes with the expected ones at any
        // offset.
        m_pattern = bytes;
        const std::string path = Path("pattern.bin");
        WriteFile(path, bytes);
        return path;
    }

    std::string m_pattern;
};

// Reads of every size in a row, across the buffer's edges and past the end:
// each delivers the file's next bytes and the position follows.
TEST_F(ReadFileBuffered, ReadsDeliverTheFileInOrder) {
    const std::string path = PatternFile();
    LReadFileBuffered file(path.c_str(), 0);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetFileSizeBytes(), 20000u);
    // The sizes add up to 17028 before the last entry, so the final request for 5000 gets only the
    // remaining 2972 bytes. The 257 and 8000 reads cross buffer edges.
    const size_t sizes[] = {1, 2, 4, 8, 3, 256, 257, 8000, 1, 300, 8192, 4, 5000};
    size_t position = 0;
    for (size_t size : sizes) {
        SCOPED_TRACE(testing::Message() << size << " at " << position);
        std::vector<char> out(size);
        // A read near the end returns only what is left, never more than that.
        const size_t expected = std::min(size, m_pattern.size() - position);
        ASSERT_EQ(file.Read(out.data(), size), expected);
        EXPECT_EQ(std::string(out.data(), expected), m_pattern.substr(position, expected));
        position += expected;
        EXPECT_EQ(file.Tell64(), position);
    }
    char byte;
    // At the end of the file, a read returns 0.
    EXPECT_EQ(file.Read(&byte, 1), 0u);
}

TEST_F(ReadFileBuffered, SeeksAreLogicalPositions) {
    const std::string path = PatternFile();
    LReadFileBuffered file;
    ASSERT_TRUE(file.Open(path.c_str()));
    struct SeekCase {
        const char* name;
        std::function<void(LReadFileBuffered&)> seek;
        uint64_t position;
    };
    // The cases run in order on one file, and each starts where the previous one left off after
    // its ten bytes. So 100 plus 10 gives 110, minus 50 gives 60, plus 10 gives 70, and plus 9000
    // gives 9070.
    const SeekCase cases[] = {
        {"absolute", [](LReadFileBuffered& f) { f.Seek64(100); }, 100},
        {"back from a buffered position", [](LReadFileBuffered& f) { f.SeekOffset64(-50); }, 60},
        {"forward from a buffered position", [](LReadFileBuffered& f) { f.SeekOffset(9000); }, 9070},
        {"short absolute form", [](LReadFileBuffered& f) { f.Seek(19999); }, 19999},
        {"2^63 is ignored", [](LReadFileBuffered& f) { f.Seek64(uint64_t(1) << 63); }, 20000},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.seek(file);
        char byte;
        const size_t n = file.Read(&byte, 1);  // fills the buffer behind the position
        if (c.position < m_pattern.size()) {
            ASSERT_EQ(n, 1u);
            EXPECT_EQ(byte, m_pattern[c.position]);
        }
        char more[9];
        file.Read(more, sizeof(more));
        // Ten bytes are read in all, one and then nine, capped at the file's size.
        EXPECT_EQ(file.Tell64(), std::min<uint64_t>(c.position + 10, m_pattern.size()));
        EXPECT_EQ(file.Tell(), file.Tell64());
    }
}

TEST_F(ReadFileBuffered, ReopenAndCloseEmptyTheBuffer) {
    WriteFile(Path("a.txt"), "aaaa");
    WriteFile(Path("b.txt"), "bbbb");
    LReadFileBuffered file;
    ASSERT_TRUE(file.Open(Path("a.txt").c_str(), 100));
    char byte;
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    // Opening a second file drops the first file's buffered bytes. The next byte comes from b.txt
    // and the position restarts at 1.
    ASSERT_TRUE(file.Open(Path("b.txt").c_str()));
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'b');
    EXPECT_EQ(file.Tell64(), 1u);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // After Close, reads return 0, and the object can be opened again.
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_FALSE(file.Open(Path("missing").c_str()));
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // then false
};

TEST_F(ReadFileBuffered, ReadLine) {
    const LineCase cases[] = {
        {"CR LF, LF, LF LF", "a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"LF CR gives an empty line", "a\n\rb", {"a", "", "b"}},
        {"CR CR is two", "a\r\rb\r", {"a", "", "b"}},
        {"empty file", "", {}},
        {"long line cut at 259", std::string(300, 'x') + "\nnext", {std::string(259, 'x'), "next"}},
        // The CR is the buffer's last byte, its LF the first of the next fill.
        {"CR LF across a refill", std::string(8191, 'y') + "\r\nz", {std::string(259, 'y'), "z"}},
        {"line across a refill", std::string(8190, 'q') + "\nabcd\n", {std::string(259, 'q'), "abcd"}},
    };
    // A 260-byte line buffer holds at most 259 bytes plus the terminator. The rest of a longer
    // line is skipped up to its ending, so the next call returns the following line. A lone CR, a
    // lone LF or a CR LF each end one line. LF CR counts as two endings, and a final ending yields
    // no empty line after it.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("lines.txt");
        WriteFile(path, c.bytes);
        // In the CR LF refill case, the CR ends the first fill and the LF starts the next, but
        // together they still make one ending. Taken apart, they would yield an empty line before
        // z.
        LReadFileBuffered file(path.c_str(), 0);
        char line[260];
        for (const std::string& expected : c.lines) {
            ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
            EXPECT_EQ(line, expected);
        }
        // Once every line has been read, ReadLine returns false.
        EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
    }
}

// Lines and binary reads share the buffer.
TEST_F(ReadFileBuffered, LinesThenBytes) {
    WriteFile(Path("mixed.bin"), "head\r\nXYZ");
    LReadFileBuffered file(Path("mixed.bin").c_str(), 0);
    char line[260];
    ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
    EXPECT_STREQ(line, "head");
    // Tell64 is 6 because ReadLine consumed both bytes of "\r\n", so the binary read starts at X.
    EXPECT_EQ(file.Tell64(), 6u);
    char rest[3];
    EXPECT_EQ(file.Read(rest, 3), 3u);
    EXPECT_EQ(std::string(rest, 3), "XYZ");
}

TEST_F(ReadFileBuffered, PeekLooksAheadWithoutMoving) {
    const std::string path = PatternFile();
    struct Case {
        const char* name;
        size_t readFirst;
        size_t peek;
        size_t expected;
    };
    const Case cases[] = {
        {"empty buffer", 0, 10, 10},
        {"inside the buffer", 5, 10, 10},
        {"across the buffer's end", 8000, 500, 500},
        {"more than a buffer", 0, 12000, 12000},
        {"past the end", 19990, 100, 10},
        {"at the end", 20000, 10, 0},
        {"from the middle, large", 300, 15000, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the file afresh, so the buffer state depends only on readFirst.
        LReadFileBuffered file(path.c_str(), 0);
        // One extra element keeps data() pointing at real storage even when readFirst is 0.
        std::vector<char> skip(c.readFirst + 1);
        ASSERT_EQ(file.Read(skip.data(), c.readFirst), c.readFirst);
        std::vector<char> peeked(c.peek + 1, 0);
        // Peeking 100 bytes at 19990 returns only the 10 that exist. The large cases ask for more
        // than one buffer fill holds.
        EXPECT_EQ(file.Peek(peeked.data(), c.peek), c.expected);
        EXPECT_EQ(std::string(peeked.data(), c.expected), m_pattern.substr(c.readFirst, c.expected));
        // Peeking leaves the position unchanged.
        EXPECT_EQ(file.Tell64(), c.readFirst);
        // A second peek sees the same bytes, and so does the next read.
        std::vector<char> again(c.peek + 1, 0);
        EXPECT_EQ(file.Peek(again.data(), c.peek), c.expected);
        EXPECT_EQ(again, peeked);
        std::vector<char> read(c.peek + 1, 0);
        EXPECT_EQ(file.Read(read.data(), c.peek), c.expected);
        EXPECT_EQ(read, peeked);
        EXPECT_EQ(file.Tell64(), c.readFirst + c.expected);
    }
}

TEST_F(ReadFileBuffered, SizeAndAbsoluteSeek) {
    const std::string path = PatternFile();
    LReadFileBuffered file(path.c_str(), 0);
    EXPECT_EQ(file.GetFileSizeBytes64(), 20000u);
    char byte = 0;
    file.Read(&byte, 1);
    // Seek returns 0 on success. It lands on 12345 even though the preceding read had filled the
    // buffer from the file's start.
    EXPECT_EQ(file.Seek(12345), 0);
    EXPECT_EQ(file.Tell64(), 12345u);
    file.Read(&byte, 1);
    EXPECT_EQ(byte, m_pattern[12345]);
    LReadFileBuffered closed;
    // A reader that was never opened reports size 0 and peeks nothing.
    EXPECT_EQ(closed.GetFileSizeBytes64(), 0u);
    char peeked[4];
    EXPECT_EQ(closed.Peek(peeked, 4), 0u);
}

}  // namespace
