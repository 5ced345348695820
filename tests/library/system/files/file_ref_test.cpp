/*
 * Checks the file classes against real files in a temporary folder. It covers which openers may
 * share a file with a writer or a reader, how timed opens wait for a lock held in another process,
 * and that every raw descriptor is close-on-exec. Owning file objects close their descriptor,
 * while the Ref types only wrap one, so a reference and its owner share a single file position.
 * Later tests cover seeking, truncation, little-endian typed data, line and length-prefixed
 * strings with their 259-byte cuts, and chunked reads and writes that report progress and can be
 * stopped through an LProcessInterfaceVoid.
 */
#include "library/system/files/file_ref.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/thread.h"
#include "tests/library/system/temporary_folder.h"

namespace {

class FileRef : public TemporaryFolderTest {
protected:
    std::string FileWith(const std::string& contents, const char* name = "file.bin") {
        const std::string path = Path(name);
        WriteFile(path, contents);
        return path;
    }
};

struct OpenerCase {
    const char* name;
    std::function<bool(const char*)> opens;  // opens, closes again, tells whether it opened
    bool besideWriter;
    bool besideReader;
};

// While an LWriteFile holds the file, only LSharedReadFile can open it as well. While an LReadFile
// holds it, every opener succeeds except the two LWriteFile forms.
const OpenerCase kOpeners[] = {
    {"LReadFile", [](const char* p) { return LReadFile(p).IsOpen(); }, false, true},
    {"LReadFile waiting 200 ms", [](const char* p) { return LReadFile(p, 200).IsOpen(); }, false, true},
    {"LWriteFile", [](const char* p) { return LWriteFile(p).IsOpen(); }, false, false},
    {"LWriteFile waiting 100 ms", [](const char* p) { return LWriteFile(p, 100).IsOpen(); }, false, false},
    {"LSharedReadFile", [](const char* p) { return LSharedReadFile(p).IsOpen(); }, true, true},
    {"LSharedReadWriteFile", [](const char* p) { return LSharedReadWriteFile(p).IsOpen(); }, false, true},
    {"LSharedWriteFile", [](const char* p) { return LSharedWriteFile(p).IsOpen(); }, false, true},
};

TEST_F(FileRef, LocksExcludeWritersFromEveryoneButSharedReaders) {
    const std::string path = FileWith("contents");
    for (const OpenerCase& c : kOpeners) {
        SCOPED_TRACE(c.name);
        {
            LWriteFile writer(path.c_str());
            ASSERT_TRUE(writer.IsOpen());
            // Opening an LWriteFile truncates the file (see WritersCreateAndTruncate), so the
            // contents are written back each time the writer opens.
            writer.WriteString("contents");
            EXPECT_EQ(c.opens(path.c_str()), c.besideWriter);
            // TestFileShareWriteBlocked reports true while either holder is open, and false once
            // both are gone.
            EXPECT_TRUE(LFile::TestFileShareWriteBlocked(path.c_str()));
        }
        {
            LReadFile reader(path.c_str());
            ASSERT_TRUE(reader.IsOpen());
            EXPECT_EQ(c.opens(path.c_str()), c.besideReader);
            EXPECT_TRUE(LFile::TestFileShareWriteBlocked(path.c_str()));
        }
        EXPECT_TRUE(c.opens(path.c_str())) << "alone";
        EXPECT_FALSE(LFile::TestFileShareWriteBlocked(path.c_str()));
    }
}

// The reader blocks every writer, and the final contents check shows that neither the timed nor
// the untimed refused open, nor the refused OpenNew, truncated the file on the way.
TEST_F(FileRef, AFailedWriterOpenLeavesTheContentsAlone) {
    const std::string path = FileWith("keep me");
    LReadFile reader(path.c_str());
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_FALSE(LWriteFile(path.c_str()).IsOpen());
    EXPECT_FALSE(LWriteFile(path.c_str(), 50).IsOpen());
    LWriteFile file;
    EXPECT_FALSE(file.OpenNew(path.c_str()));
    EXPECT_EQ(ReadFile(path), "keep me");
}

TEST_F(FileRef, WritersCreateAndTruncate) {
    const std::string path = FileWith("old contents");
    {
        LWriteFile writer(path.c_str());
        ASSERT_TRUE(writer.IsOpen());
        // A size of 0 straight after opening shows the twelve old bytes were cut away.
        EXPECT_EQ(writer.GetFileSizeBytes(), 0u);
        EXPECT_TRUE(writer.WriteString("new"));
    }
    EXPECT_EQ(ReadFile(path), "new");

    const std::string fresh = Path("fresh.bin");
    // A timed writer also creates a file that does not exist yet.
    EXPECT_TRUE(LWriteFile(fresh.c_str(), 100).IsOpen());
    EXPECT_TRUE(Exists(fresh));

    // The shared read-write opener never truncates.
    {
        LSharedReadWriteFile both(path.c_str());
        ASSERT_TRUE(both.IsOpen());
        // Three bytes means the "new" written above survived being opened for shared read-write.
        EXPECT_EQ(both.GetFileSizeBytes(), 3u);
    }
    EXPECT_EQ(ReadFile(path), "new");
}

TEST_F(FileRef, OpenNewFailsOnAnExistingFile) {
    const std::string path = FileWith("here");
    LWriteFile file;
    EXPECT_FALSE(file.OpenNew(path.c_str()));
    EXPECT_EQ(ReadFile(path), "here");
    EXPECT_TRUE(file.OpenNew(Path("new.bin").c_str()));
}

TEST_F(FileRef, MissingFilesDoNotOpen) {
    const std::string missing = Path("missing.bin");
    EXPECT_FALSE(LReadFile(missing.c_str()).IsOpen());
    EXPECT_FALSE(LReadFile(missing.c_str(), 10).IsOpen());
    EXPECT_FALSE(LSharedReadFile(missing.c_str()).IsOpen());
    // A missing folder makes the writer fail rather than create the path.
    EXPECT_FALSE(LWriteFile(Path("no/such/folder.bin").c_str()).IsOpen());
    // A file that does not exist is not reported as blocked.
    EXPECT_FALSE(LFile::TestFileShareWriteBlocked(missing.c_str()));
}

TEST_F(FileRef, EveryDescriptorIsCloseOnExec) {
    const std::string path = FileWith("x");
    const std::function<int()> openers[] = {
        [&] { return LFile::_OpenRead(path.c_str()); },
        [&] { return LFile::_OpenRead(path.c_str(), 10); },
        [&] { return LFile::_OpenWrite(path.c_str()); },
        [&] { return LFile::_OpenWrite(path.c_str(), 10); },
        [&] { return LFile::_OpenWriteNew(Path("new.bin").c_str()); },
        [&] { return LFile::_OpenWriteShared(path.c_str()); },
        [&] { return LFile::_OpenReadShared(path.c_str()); },
        [&] { return LFile::_OpenReadWriteShared(path.c_str()); },
    };
    // Each _Open function returns a raw descriptor that the caller owns and must close; FD_CLOEXEC
    // keeps it from being inherited across exec.
    for (size_t i = 0; i < std::size(openers); ++i) {
        SCOPED_TRACE(i);
        const int descriptor = openers[i]();
        ASSERT_GE(descriptor, 0);
        EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
        close(descriptor);
    }
}

// A writer that waits for a reader in another process gets the file once the
// reader lets go, and on a time-out leaves the contents as they were.
TEST_F(FileRef, TimedWriterWaitsForAReaderInAnotherProcess) {
    const std::string path = FileWith("reader's data");
    // toParent tells the parent that the child has opened its reader, and toChild tells the child
    // to let go; the blocking read in each direction makes the other side wait.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The forked child opens its own reader, so the lock is held by a different process from
        // the writers below.
        LReadFile reader(path.c_str());
        char c = reader.IsOpen() ? 'o' : 'x';
        (void)!write(toParent[1], &c, 1);
        (void)!read(toChild[0], &c, 1);  // hold until told
        reader.Close();
        // _exit leaves the forked copy of the test process without running exit handlers or
        // flushing its stdio.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'o');

    // The 100 ms wait runs out while the child still holds the file, and the contents stay as they
    // were.
    EXPECT_FALSE(LWriteFile(path.c_str(), 100).IsOpen());
    EXPECT_EQ(ReadFile(path), "reader's data");

    // Released while the writer waits.
    std::thread release([&] {
        Sleep(50);
        (void)!write(toChild[1], "r", 1);
    });
    // Waits up to 10 seconds; the child lets go after about 50 ms, and the successful open then
    // truncates the file to empty.
    LWriteFile writer(path.c_str(), 10000);
    release.join();
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_EQ(ReadFile(path), "");
    int status = 0;
    // Reaps the child, which exits once it has been told to release the file.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(FileRef, FlockTimed) {
    const std::string path = FileWith("x");
    LWriteFile holder(path.c_str());
    ASSERT_TRUE(holder.IsOpen());
    // A separate open() gives a separate open file description, so flock on it conflicts with the
    // lock the LWriteFile holds. Even a shared request fails.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);

    // Held elsewhere: a time-out of 0 still tries once.
    EXPECT_EQ(flocktimed(descriptor, LOCK_SH | LOCK_NB, 0), -1);
    EXPECT_EQ(flocktimed(descriptor, LOCK_EX | LOCK_NB, 60), -1);
    // Any failure other than the lock being held ends at once.
    EXPECT_EQ(flocktimed(-1, LOCK_SH | LOCK_NB, 60000), -1);

    std::thread release([&] {
        Sleep(50);
        holder.Close();
    });
    // With LOCK_NB and a 10-second time-out, flocktimed keeps trying until the holder closes after
    // about 50 ms, and then returns 0.
    EXPECT_EQ(flocktimed(descriptor, LOCK_SH | LOCK_NB, 10000), 0);
    release.join();
    close(descriptor);
}

TEST_F(FileRef, ReferencesDoNotOwn) {
    const std::string path = FileWith("abc");
    LReadFile owner(path.c_str());
    ASSERT_TRUE(owner.IsOpen());
    {
        // LReadFileRef only wraps the owner's descriptor, and neither it nor its copy closes it at
        // scope end. Because all three share one descriptor, the owner's next read continues at
        // 'b'.
        LReadFileRef reference(owner.GetFileHandle());
        LReadFileRef copy = reference;
        EXPECT_EQ(copy.ReadInt8(), 'a');
    }
    EXPECT_EQ(owner.ReadInt8(), 'b');

    LReadFile other;
    // AssignFileHandle moves the descriptor: the source ends up closed and the target keeps the
    // position, so it reads 'c'.
    other.AssignFileHandle(owner);
    EXPECT_TRUE(owner.IsClosed());
    EXPECT_EQ(other.ReadInt8(), 'c');
}

TEST_F(FileRef, ClosedReferencesDoNothing) {
    // A default-constructed reference has no descriptor, and every call on it must do nothing and
    // return zero or false, including the unchecked ReadUInt32.
    LWriteFileRef closed;
    EXPECT_TRUE(closed.IsClosed());
    unsigned char buffer[4];
    EXPECT_EQ(closed.Read(buffer, 4), 0u);
    EXPECT_EQ(closed.Write(buffer, 4), 0u);
    EXPECT_EQ(closed.Tell64(), 0u);
    EXPECT_EQ(closed.GetFileSizeBytes64(), 0u);
    closed.Seek64(3);
    closed.SeekOffset64(3);
    closed.SeekEnd64(0);
    closed.Truncate();
    closed._Close();
    unsigned int value = 7;
    EXPECT_FALSE(closed.ReadUInt32(value));
    EXPECT_EQ(closed.ReadUInt32(), 0u);
}

TEST_F(FileRef, SeeksTellsAndTruncation) {
    const std::string path = Path("seek.bin");
    LWriteFile file(path.c_str());
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.WriteString("0123456789"));
    EXPECT_EQ(file.Tell64(), 10u);

    struct SeekCase {
        const char* name;
        std::function<void(LWriteFile&)> seek;
        uint64_t position;
    };
    // The cases run in order on one file, each relative seek starting where the last one left off.
    // The position goes from 10 to 4 to 2, then plus 5 gives 7, and the end minus 3 of a 10-byte
    // file gives 7 again. The seek to 2^63 leaves 7 in place, and Seek(1) ends at 1.
    const SeekCase cases[] = {
        {"absolute", [](LWriteFile& f) { f.Seek64(4); }, 4},
        {"relative", [](LWriteFile& f) { f.SeekOffset64(-2); }, 2},
        {"relative, short form", [](LWriteFile& f) { f.SeekOffset(5); }, 7},
        {"from the end", [](LWriteFile& f) { f.SeekEnd64(-3); }, 7},
        {"2^63 is ignored", [](LWriteFile& f) { f.Seek64(uint64_t(1) << 63); }, 7},
        {"absolute, short form", [](LWriteFile& f) { f.Seek(1); }, 1},
    };
    for (const SeekCase& c : cases) {
        c.seek(file);
        EXPECT_EQ(file.Tell64(), c.position) << c.name;
        EXPECT_EQ(file.Tell(), c.position) << c.name;
    }
    // Truncate cuts the file at the current position, keeping bytes 0 to 5.
    file.Seek64(6);
    file.Truncate();
    EXPECT_EQ(file.GetFileSizeBytes64(), 6u);
    file.Close();
    EXPECT_EQ(ReadFile(path), "012345");
}

TEST_F(FileRef, TypedReadsAndWrites) {
    const std::string path = Path("typed.bin");
    {
        LWriteFile file(path.c_str());
        file.WriteUInt8(0x7F);
        file.WriteUInt32(0x12345678);
        EXPECT_TRUE(file.WriteStringUTF8("\xC3\xA9"));
        EXPECT_TRUE(file.WriteString(""));
    }
    // Multi-byte values are stored little-endian, so 0x12345678 becomes 78 56 34 12, and the empty
    // WriteString adds no bytes.
    EXPECT_EQ(ReadFile(path), std::string("\x7F\x78\x56\x34\x12\xC3\xA9", 7));

    LReadFile file(path.c_str());
    EXPECT_EQ(file.ReadInt8(), 0x7F);
    unsigned int u32 = 0;
    EXPECT_TRUE(file.ReadUInt32(u32));
    EXPECT_EQ(u32, 0x12345678u);
    unsigned short u16 = 0;
    // The UTF-8 bytes C3 A9 read as a little-endian 16-bit value give 0xA9C3. With nothing left,
    // the checked 64-bit read then fails.
    EXPECT_TRUE(file.ReadUInt16(u16));
    EXPECT_EQ(u16, 0xA9C3);
    unsigned long long u64 = 0;
    EXPECT_FALSE(file.ReadUInt64(u64));

    // From offset 1, the next two bytes are 78 56, giving 0x5678.
    file.Seek64(1);
    EXPECT_EQ(file.ReadUInt16(), 0x5678);
    // One byte before the end: that byte's value, or false for the checked form.
    file.Seek64(6);
    EXPECT_EQ(file.ReadUInt32(), 0xA9u);
    file.Seek64(6);
    EXPECT_FALSE(file.ReadUInt32(u32));
    // At the very end of the file, the unchecked read returns 0.
    file.Seek64(7);
    EXPECT_EQ(file.ReadInt8(), 0);
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // then false
};

// CR, LF, CR LF and LF CR each end one line, and CR CR ends two; a final line end adds no empty
// line after it. A line longer than the buffer keeps its first 259 bytes, and the rest of that
// line is skipped, so the next read starts at "next".
const LineCase kLineCases[] = {
    {"CR LF, LF, LF LF", "a\r\nb\n\nc", {"a", "b", "", "c"}},
    {"LF CR is one line end", "a\n\rb", {"a", "b"}},
    {"CR CR is two", "a\r\rb\r", {"a", "", "b"}},
    {"CR LF CR", "a\r\n\rb", {"a", "", "b"}},
    {"empty file", "", {}},
    {"line end only", "\n", {""}},
    {"long line cut at 259", std::string(300, 'x') + "\nnext", {std::string(259, 'x'), "next"}},
};

TEST_F(FileRef, ReadLineIntoABuffer) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        const std::string path = FileWith(c.bytes);
        LReadFile file(path.c_str());
        char line[260];
        for (const std::string& expected : c.lines) {
            ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
            EXPECT_EQ(line, expected);
        }
        // After the last line, ReadLine returns false and leaves an empty string in the buffer.
        EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
        EXPECT_STREQ(line, "");
    }
}

TEST_F(FileRef, ReadLineIntoAString) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        const std::string path = FileWith(c.bytes);
        LReadFile file(path.c_str());
        LStringLongTemplate<char> line;
        for (const std::string& expected : c.lines) {
            // The string overload has no 259-byte cut, so the long line comes back with all 300
            // bytes.
            const std::string whole = expected.size() == 259 ? std::string(300, 'x') : expected;
            ASSERT_TRUE(file.ReadLine(line));
            EXPECT_EQ(line.c_str(), whole);
        }
        EXPECT_FALSE(file.ReadLine(line));
    }
}

TEST_F(FileRef, ShortBuffersStayTerminated) {
    const std::string path = FileWith("abcdef\nxy\nz");
    LReadFile file(path.c_str());
    char line[4];
    // A four-byte buffer takes three bytes plus the terminator. A size of 1 holds only the
    // terminator, and a size of 0 is refused with false.
    EXPECT_TRUE(file.ReadLineUTF8(line, sizeof(line)));
    EXPECT_STREQ(line, "abc");
    EXPECT_TRUE(file.ReadLine(line, 1));
    EXPECT_STREQ(line, "");
    EXPECT_FALSE(file.ReadLine(line, 0));
}

class RecordingProcess : public LProcessInterfaceVoid {
public:
    explicit RecordingProcess(int stopAfter) : m_stopAfter(stopAfter) {}
    // A stopAfter of 0 never stops; otherwise the process asks to stop once that many progress
    // reports have arrived.
    bool IsToStop() override { return m_stopAfter > 0 && int(progress.size()) >= m_stopAfter; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    std::vector<double> progress;

private:
    int m_stopAfter;
};

TEST_F(FileRef, ProcessFileWriteGoesInPiecesOf10240) {
    struct WriteCase {
        const char* name;
        size_t count;
        int stopAfter;
        bool readOnly;
        LProcessResult result;
        size_t written;
        std::vector<double> progress;
    };
    // 25000 bytes go out as 10240, 10240 and 4520, reporting 0.4096, 0.8192 and 1.0 after the
    // pieces. With stopAfter 1, the stop is seen after the first report, so 10240 bytes are
    // written and the result is 1. A count of 0 writes and reports nothing. Writing through a
    // read-only descriptor gives result 2 with no bytes and no report.
    const WriteCase cases[] = {
        {"whole", 25000, 0, false, 0, 25000, {10240 / 25000.0, 20480 / 25000.0, 1.0}},
        {"stopped after the first piece", 25000, 1, false, 1, 10240, {10240 / 25000.0}},
        {"nothing", 0, 0, false, 0, 0, {}},
        {"write fails", 25000, 0, true, 2, 0, {}},
    };
    const std::vector<unsigned char> data(25000, 0x42);
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = FileWith("");
        RecordingProcess process(c.stopAfter);
        LProcessResult result;
        if (c.readOnly) {
            LSharedReadFile readOnly(path.c_str());
            // The write reference wraps the descriptor of a read-only open, so writes through it
            // fail.
            LWriteFileRef file(readOnly.GetFileHandle());
            result = LProcessFileWrite(process, file, data.data(), c.count);
        } else {
            LWriteFile file(path.c_str());
            result = LProcessFileWrite(process, file, data.data(), c.count);
        }
        EXPECT_TRUE(result == c.result);
        EXPECT_EQ(ReadFile(path).size(), c.written);
        ASSERT_EQ(process.progress.size(), c.progress.size());
        for (size_t i = 0; i < c.progress.size(); ++i) EXPECT_DOUBLE_EQ(process.progress[i], c.progress[i]);
    }
}

TEST_F(FileRef, LoadFileNeedsTheExactCount) {
    const std::string path = FileWith("12345");
    char buffer[8] = {};
    // LoadFile succeeds when the file holds at least the requested count (3 of 5 bytes) and fails
    // when asked for more.
    EXPECT_TRUE(LFile::LoadFile(path.c_str(), buffer, 5));
    EXPECT_STREQ(buffer, "12345");
    EXPECT_TRUE(LFile::LoadFile(path.c_str(), buffer, 3));
    EXPECT_FALSE(LFile::LoadFile(path.c_str(), buffer, 6));
    EXPECT_FALSE(LFile::LoadFile(Path("missing").c_str(), buffer, 1));
    // While the writer holds the file, readers are refused, so even a zero-byte load fails.
    LWriteFile writer(path.c_str());
    EXPECT_FALSE(LFile::LoadFile(path.c_str(), buffer, 0));
}

TEST_F(FileRef, TestFolderWritable) {
    EXPECT_TRUE(LFile::TestFolderWritable(root.c_str()));
    // The probe is gone again.
    EXPECT_TRUE(std::filesystem::is_empty(root));
    EXPECT_FALSE(LFile::TestFolderWritable(Path("missing").c_str()));
    // Root is not stopped by the missing write permission of a 0500 folder, so the locked-folder
    // case only runs for other users.
    if (geteuid() != 0) {
        MakeFolder(Path("locked"));
        chmod(Path("locked").c_str(), 0500);
        EXPECT_FALSE(LFile::TestFolderWritable(Path("locked").c_str()));
    }
}

TEST_F(FileRef, LengthPrefixedStrings) {
    struct Case {
        size_t length;
        std::string prefix;
    };
    // Lengths up to 254 take a single prefix byte. From 255 on, the prefix is 0xFF followed by the
    // length as four little-endian bytes, so 300 (0x12C) becomes FF 2C 01 00 00. "next" gets the
    // one-byte prefix 04.
    const Case cases[] = {
        {0, std::string(1, '\0')},
        {254, std::string(1, '\xFE')},
        {255, std::string("\xFF\xFF\0\0\0", 5)},
        {300, std::string("\xFF\x2C\x01\0\0", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
        const std::string path = Path("strings.bin");
        {
            LWriteFile file(path.c_str());
            file.WriteStringLenUTF8(text.c_str());
            file.WriteStringLenUTF8("next");
        }
        EXPECT_EQ(ReadFile(path), c.prefix + text + "\x04next");
        LReadFile file(path.c_str());
        char read[260];
        // The reader keeps at most 259 bytes in the 260-byte buffer but still skips the rest of
        // the string, so the second read finds "next".
        file.ReadStringLenUTF8(read);
        EXPECT_EQ(std::string(read), text.substr(0, 259));
        file.ReadStringLenUTF8(read);
        EXPECT_STREQ(read, "next");
    }
}

TEST_F(FileRef, ShortAndClosedStringReads) {
    // A length that promises more than the file holds keeps what is there.
    LReadFile cut(FileWith("\x0A" "abc").c_str());
    char text[260] = "old";
    cut.ReadStringLenUTF8(text);
    EXPECT_STREQ(text, "abc");
    LReadFile empty(FileWith("", "empty").c_str());
    strcpy(text, "old");
    empty.ReadStringLenUTF8(text);
    EXPECT_STREQ(text, "");

    LReadFile plain(FileWith("abcdef", "plain").c_str());
    // ReadStringUTF8 reads up to the given number of bytes and stops at the end of the file: 4
    // gives "abcd", and then 10 finds only "ef".
    plain.ReadStringUTF8(text, 4);
    EXPECT_STREQ(text, "abcd");
    plain.ReadStringUTF8(text, 10);
    EXPECT_STREQ(text, "ef");

    // Reads through a closed reference empty the output rather than leaving the old text.
    LReadFileRef closed;
    strcpy(text, "old");
    closed.ReadStringLenUTF8(text);
    EXPECT_STREQ(text, "");
    strcpy(text, "old");
    closed.ReadStringUTF8(text, 5);
    EXPECT_STREQ(text, "");
}

TEST_F(FileRef, LinesStringsAndFormattedText) {
    const std::string path = Path("lines.txt");
    {
        LWriteFile file(path.c_str());
        EXPECT_TRUE(file.WriteLineCRLF("dos"));
        EXPECT_TRUE(file.WriteLineLF("unix"));
        EXPECT_TRUE(file.WriteString(LStringLongTemplate<char>("whole")));
        // fprintf on a file object returns the number of bytes written, and the 5000-byte string
        // comes through whole.
        EXPECT_EQ(fprintf(file, "|%d|%s|", 42, "x"), 6u);
        const std::string longText(5000, 'z');
        EXPECT_EQ(fprintf(file, "%s", longText.c_str()), 5000u);
    }
    EXPECT_EQ(ReadFile(path), "dos\r\nunix\nwhole|42|x|" + std::string(5000, 'z'));

    LWriteFileRef closed;
    // A closed reference reports success for an empty string and failure for a non-empty one.
    EXPECT_TRUE(closed.WriteString(LStringLongTemplate<char>()));
    EXPECT_FALSE(closed.WriteString(LStringLongTemplate<char>("x")));
    EXPECT_FALSE(closed.WriteLineLF("x"));
    EXPECT_EQ(fprintf(closed, "%s", "abc"), 3u);
    closed.WriteStringLenUTF8("x");
}

TEST_F(FileRef, ProcessFileReadGoesInPiecesOf10240) {
    struct ReadCase {
        const char* name;
        size_t fileSize;
        int stopAfter;
        LProcessResult result;
        std::vector<double> progress;
    };
    // Progress is measured against the requested 25000 bytes, not the file size. A 15000-byte file
    // satisfies the first 10240-byte piece but not the second, giving result 2 after one report.
    // The stopped case gives result 1 after the same single report.
    const ReadCase cases[] = {
        {"whole", 25000, 0, 0, {10240 / 25000.0, 20480 / 25000.0, 1.0}},
        {"stopped before the second piece", 25000, 1, 1, {10240 / 25000.0}},
        {"short file", 15000, 0, 2, {10240 / 25000.0}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(c.fileSize, 0);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 13);
        LReadFile file(FileWith(bytes, "read.bin").c_str());
        RecordingProcess process(c.stopAfter);
        std::vector<char> buffer(25000, 0);
        EXPECT_TRUE(LProcessFileRead(process, file, buffer.data(), 25000) == c.result);
        ASSERT_EQ(process.progress.size(), c.progress.size());
        for (size_t i = 0; i < c.progress.size(); ++i) EXPECT_DOUBLE_EQ(process.progress[i], c.progress[i]);
        // Only the 10240 bytes read before a stop or failure are compared; a whole read compares
        // all 25000.
        const size_t whole = c.result == LProcessResult(0) ? 25000 : 10240;
        EXPECT_EQ(std::string(buffer.data(), whole), bytes.substr(0, whole));
    }
}

}  // namespace
