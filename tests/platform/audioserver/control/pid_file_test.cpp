/*
 * Tests PidFile inside the private runtime folder that RuntimeFolderTest names in XDG_RUNTIME_DIR.
 * Publishing writes this process's pid with mode 0644, and withdrawing removes the file only while
 * it still names this process. Read accepts only one positive decimal number in a regular file,
 * not a link, owned by the given uid, and gives 0 for anything else.
 */
#include "platform/audioserver/control/pid_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/platform/audioserver/control/runtime_folder.h"

using audioserver::PidFile;

namespace {

class PidFileTest : public RuntimeFolderTest {
protected:
    // Truncates the file, so each case in the table below fully replaces the previous text instead
    // of appending to it.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream file(path, std::ios::trunc);
        file << text;
    }
};

TEST_F(PidFileTest, APublishedFileNamesThisProcessUntilWithdrawn) {
    EXPECT_EQ(PidFile::PathFor(getuid()), PidFilePath());
    PidFile file;
    ASSERT_TRUE(file.Publish());
    EXPECT_EQ(PidFile::Read(PidFilePath(), getuid()), getpid());
    struct stat info;
    ASSERT_EQ(stat(PidFilePath().c_str(), &info), 0);
    // Only the permission bits are compared; the mask drops the file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    file.Withdraw();
    EXPECT_NE(access(PidFilePath().c_str(), F_OK), 0);
}

TEST_F(PidFileTest, WithdrawingLeavesAFileThatNamesAnotherProcess) {
    PidFile file;
    ASSERT_TRUE(file.Publish());
    // A newer server took the file over.
    Write(PidFilePath(), "424242\n");
    file.Withdraw();
    EXPECT_EQ(PidFile::Read(PidFilePath(), getuid()), 424242);
}

// Any text other than a single number with an optional newline reads as 0, and so do "1", "0", a
// negative number and a value too large for a pid.
TEST_F(PidFileTest, OnlyOneNumberInARegularFileOfTheUserCounts) {
    const struct {
        const char* text;
        pid_t pid;
    } cases[] = {
        {"1234\n", 1234}, {"1234", 1234}, {"", 0},      {"abc\n", 0},     {"12x\n", 0},
        {"-5\n", 0},      {"1\n", 0},     {"0\n", 0},   {"12\n34\n", 0},  {"99999999999\n", 0},
    };
    const std::string path = Folder() + "/pid";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write(path, c.text);
        EXPECT_EQ(PidFile::Read(path, getuid()), c.pid);
    }
    Write(path, "1234\n");
    // The file belongs to the current user, so asking with the next uid gives 0: the file's owner
    // must match the uid passed.
    EXPECT_EQ(PidFile::Read(path, getuid() + 1), 0);
    // A link is not followed, a folder not read.
    const std::string link = Folder() + "/link";
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_EQ(PidFile::Read(link, getuid()), 0);
    EXPECT_EQ(PidFile::Read(Folder(), getuid()), 0);
    EXPECT_EQ(PidFile::Read(Folder() + "/missing", getuid()), 0);
    EXPECT_EQ(PidFile::Read("", getuid()), 0);
}

TEST_F(PidFileTest, AnotherUsersFileIsOnlyForRoot) {
    if (geteuid() == 0) GTEST_SKIP() << "runs as root";
    // For a uid other than its own, an unprivileged caller gets an empty path rather than that
    // user's file.
    EXPECT_EQ(PidFile::PathFor(getuid() + 1), "");
}

}  // namespace
