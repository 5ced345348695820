/*
 * Tests LLockFile, which locks a path through a lock file beside it, named from the path with its
 * extension replaced by .lck. Checks on whether another holder can take the lock run in child
 * processes through LockInChild. A second holder in the same process is tested on its own and is
 * refused. The tests cover the lock file's name and mode, release at destruction or on a new Lock,
 * a stale lock file, and failures.
 */
#include "library/system/files/lock_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/library/system/temporary_folder.h"

namespace {

class LockFile : public TemporaryFolderTest {
protected:
    // Runs Lock(path) in a child process: 1 when it got the lock, 0 when not.
    static int LockInChild(const std::string& path) {
        // The child exits with _exit, so it skips the parent's exit handlers and the test
        // framework's teardown. A crash or signal makes the result -1, which fails any expectation
        // of 0 or 1.
        const pid_t child = fork();
        if (child == 0) {
            LLockFile lock;
            _exit(lock.Lock(path.c_str()) ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(LockFile, LockFileStandsBesideTheFileForTheUserAlone) {
    const std::string song = Path("song.wav");
    LLockFile lock;
    ASSERT_TRUE(lock.Lock(song.c_str()));
    EXPECT_TRUE(Exists(Path("song.lck")));
    EXPECT_EQ(Mode(Path("song.lck")), 0600u);
}

TEST_F(LockFile, AnotherProcessWaitsForTheRelease) {
    const std::string song = Path("song.wav");
    {
        LLockFile lock;
        ASSERT_TRUE(lock.Lock(song.c_str()));
        EXPECT_EQ(LockInChild(song), 0);
        // song.wav and song.mp3 map to the same song.lck, so the second path is refused too.
        EXPECT_EQ(LockInChild(Path("song.mp3")), 0) << "same lock file";
        EXPECT_EQ(LockInChild(Path("other.wav")), 1);
    }
    // Leaving the scope destroys the lock, which removes the lock file and frees the lock for
    // another process.
    EXPECT_FALSE(Exists(Path("song.lck")));
    EXPECT_EQ(LockInChild(song), 1);
}

TEST_F(LockFile, SecondHolderInTheSameProcessIsRefused) {
    const std::string song = Path("song.wav");
    LLockFile first, second;
    ASSERT_TRUE(first.Lock(song.c_str()));
    EXPECT_FALSE(second.Lock(song.c_str()));
    // A refused lock takes nothing away from the holder.
    EXPECT_TRUE(Exists(Path("song.lck")));
    EXPECT_EQ(LockInChild(song), 0);
}

TEST_F(LockFile, LockingAgainReleasesTheFormerLock) {
    LLockFile lock;
    ASSERT_TRUE(lock.Lock(Path("a.wav").c_str()));
    ASSERT_TRUE(lock.Lock(Path("b.wav").c_str()));
    EXPECT_FALSE(Exists(Path("a.lck")));
    EXPECT_EQ(LockInChild(Path("a.wav")), 1);
    EXPECT_EQ(LockInChild(Path("b.wav")), 0);
}

// A lock file left behind by a crash holds no lock: it is taken and emptied.
TEST_F(LockFile, StaleLockFileIsTakenOver) {
    WriteFile(Path("song.lck"), "left over");
    LLockFile lock;
    ASSERT_TRUE(lock.Lock(Path("song.wav").c_str()));
    // The stale file is taken over and its old content is emptied.
    EXPECT_EQ(ReadFile(Path("song.lck")), "");
}

TEST_F(LockFile, EveryFailureIsFalse) {
    LLockFile lock;
    EXPECT_FALSE(lock.Lock(Path("no/such/folder/song.wav").c_str()));
    // Root ignores directory permissions, so the read-only folder case runs only for other users.
    // Mode 0500 leaves no write right for creating the lock file.
    if (geteuid() != 0) {
        MakeFolder(Path("locked"));
        chmod(Path("locked").c_str(), 0500);
        EXPECT_FALSE(lock.Lock(Path("locked/song.wav").c_str()));
    }
}

}  // namespace
