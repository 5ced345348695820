/*
 * Tests the text loaders LLoadText and LLoadTextAutoChar on files written into the fixture's
 * temporary folder. Each test writes bytes, loads them into an LStringLongTemplate<char> and
 * compares through Text, which copies GetLength bytes so that embedded NUL bytes count. Besides
 * plain content, the tests cover a missing file, a 48 MiB file, a sparse file above the size
 * limit, conversion by byte order mark, and loading while another handle holds the file.
 */
#include "library/system/files/load_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "library/system/files/file_ref.h"
#include "library/system/threads/thread.h"
#include "tests/library/system/temporary_folder.h"

namespace {

class LoadText : public TemporaryFolderTest {};

// Builds the std::string from c_str and GetLength rather than from c_str alone, so a NUL inside
// the text does not end the comparison early.
std::string Text(const LStringLongTemplate<char>& text) {
    return std::string(text.c_str(), text.GetLength());
}

TEST_F(LoadText, LoadsTheBytesAsTheyAre) {
    // The cases cover empty, one byte, CR LF, an embedded NUL and bytes that look like a byte
    // order mark, which LLoadText must return unchanged. The NUL case needs the length 3, or the
    // literal would stop at the NUL.
    const std::string cases[] = {"", "x", "hello\r\nworld", std::string("a\0b", 3), "\xFF\xFE"};
    for (const std::string& bytes : cases) {
        // The size labels each case, since the bytes themselves may not print.
        SCOPED_TRACE(bytes.size());
        WriteFile(Path("t.txt"), bytes);
        // Starting from "previous" shows that the load replaces the old content, even when the
        // file is empty.
        LStringLongTemplate<char> text("previous");
        ASSERT_TRUE(LLoadText(Path("t.txt").c_str(), text));
        EXPECT_EQ(Text(text), bytes);
    }
}

TEST_F(LoadText, MissingFileIsFalse) {
    LStringLongTemplate<char> text;
    EXPECT_FALSE(LLoadText(Path("missing").c_str(), text));
    EXPECT_FALSE(LLoadTextAutoChar(Path("missing").c_str(), text));
}

// A large file arrives whole: the loader reads until it has every byte.
TEST_F(LoadText, LargeFileArrivesWhole) {
    const std::string path = Path("large.bin");
    // 48 << 20 is 50,331,648 bytes. Distinct first and last bytes show that nothing at either end
    // was dropped or moved.
    const size_t size = 48u << 20;
    {
        std::string bytes(size, 'm');
        bytes.front() = 'A';
        bytes.back() = 'Z';
        WriteFile(path, bytes);
    }
    LStringLongTemplate<char> text;
    ASSERT_TRUE(LLoadText(path.c_str(), text));
    ASSERT_EQ(text.GetLength(), size);
    EXPECT_EQ(text.c_str()[0], 'A');
    EXPECT_EQ(text.c_str()[size / 2], 'm');
    EXPECT_EQ(text.c_str()[size - 1], 'Z');
    // The loaded text carries a NUL just past its last byte.
    EXPECT_EQ(text.c_str()[size], 0);
}

TEST_F(LoadText, FilesAboveThreeBillionBytesAreRefused) {
    const std::string path = Path("sparse.bin");
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(descriptor, 0);
    // ftruncate makes a 3,000,000,001-byte sparse file without writing any data. Some file systems
    // refuse this, so the test skips rather than fails.
    const bool sized = ftruncate(descriptor, 3000000001LL) == 0;
    close(descriptor);
    if (!sized) GTEST_SKIP() << "no sparse files here";
    LStringLongTemplate<char> text;
    EXPECT_FALSE(LLoadText(path.c_str(), text));
}

struct AutoCharCase {
    const char* name;
    std::string bytes;
    std::string text;
};

const AutoCharCase kAutoCharCases[] = {
    {"UTF-16 little-endian", std::string("\xFF\xFEh\0i\0", 6), "hi"},
    {"UTF-16 big-endian", std::string("\xFE\xFF\0h\0i", 6), "hi"},
    {"UTF-16 big-endian beyond ASCII", std::string("\xFE\xFF\0\xE9\x20\xAC", 6), "\xC3\xA9\xE2\x82\xAC"},
    {"UTF-16 with an odd last byte", std::string("\xFF\xFEh\0i", 5), "hi"},
    {"UTF-16 mark alone", "\xFF\xFE", ""},
    {"UTF-8 mark", "\xEF\xBB\xBFhi", "hi"},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", ""},
    {"one byte", "\xFF", "\xFF"},
    {"no mark", "plain", "plain"},
    {"empty", "", ""},
};

TEST_F(LoadText, AutoCharConvertsByTheByteOrderMark) {
    for (const AutoCharCase& c : kAutoCharCases) {
        SCOPED_TRACE(c.name);
        WriteFile(Path("t.txt"), c.bytes);
        LStringLongTemplate<char> text;
        ASSERT_TRUE(LLoadTextAutoChar(Path("t.txt").c_str(), text));
        EXPECT_EQ(Text(text), c.text);
    }
}

// A writer holding the file makes the load wait for it, not fail.
TEST_F(LoadText, WaitsForAWriterToLetGo) {
    const std::string path = Path("t.txt");
    LWriteFile writer(path.c_str());
    ASSERT_TRUE(writer.IsOpen());
    ASSERT_TRUE(writer.WriteString("written"));
    // The writer is closed from another thread after a short Sleep, so the load starts while the
    // file is still held.
    std::thread release([&] {
        Sleep(50);
        writer.Close();
    });
    LStringLongTemplate<char> text;
    const bool loaded = LLoadText(path.c_str(), text);
    // The thread is joined before the assertions, because an ASSERT that returns while the thread
    // is still joinable would end the process.
    release.join();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Text(text), "written");
}

// A shared lock: a reader does not keep the text from loading.
TEST_F(LoadText, LoadsBesideAReader) {
    WriteFile(Path("t.txt"), "shared");
    LReadFile reader(Path("t.txt").c_str());
    ASSERT_TRUE(reader.IsOpen());
    LStringLongTemplate<char> text;
    ASSERT_TRUE(LLoadText(Path("t.txt").c_str(), text));
    EXPECT_EQ(Text(text), "shared");
}

}  // namespace
