// Volumes, drives and the queries of single files. The test machine's disks
// are whatever they are: these tests check what holds on any machine.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "library/system/files/file.h"
#include "tests/library/system/settings_home.h"
#include "tests/library/system/temporary_folder.h"

namespace {

class VolumeTest : public TemporaryFolderTest {};

TEST_F(VolumeTest, LocalFolderIsOnALocalVolume) {
    long local = -1;
    EXPECT_FALSE(LFile::IsNetworkPath(root.c_str()));
    EXPECT_TRUE(LFile::IsOnLocalDrive(root.c_str()));
    // Queries that cannot be answered count as local and not removable.
    EXPECT_FALSE(LGetNSURLResourceValue(Path("missing").c_str(), "NSURLVolumeIsLocalKey", local));
    EXPECT_FALSE(LGetNSURLResourceValue(root.c_str(), "NoSuchKey", local));
    EXPECT_FALSE(LFile::IsNetworkPath(Path("missing").c_str()));
    EXPECT_FALSE(LFile::IsOnRemovableMedia(Path("missing").c_str()));
    EXPECT_FALSE(LFile::IsOnExternalDrive(Path("missing").c_str()));
    // The kernel's own file systems have no disk to ask.
    EXPECT_FALSE(LGetNSURLResourceValue("/proc", "NSURLVolumeIsRemovableKey", local));
    // Inside a chroot the kernel's mount table lists only the mounts below
    // the chroot's root, never the one that holds this folder, so its volume
    // cannot be named there; a mount made for the test would reach the mount
    // table of the system outside.
    if (!LGetNSURLResourceValue(root.c_str(), "NSURLVolumeIsLocalKey", local))
        GTEST_SKIP() << "the mount table does not show this folder's volume (a chroot)";
    EXPECT_EQ(local, 1);
}

TEST_F(VolumeTest, MountPointsAndSizeClasses) {
    char drive[260];
    LFile::GetHumanReadableDriveFromPath(drive, "/proc/self");
    EXPECT_STREQ(drive, "/proc");
    LFile::GetHumanReadableDriveFromPath(drive, root.c_str());
    EXPECT_EQ(root.compare(0, strlen(drive), drive), 0) << drive;
    struct Fallback {
        const char* path;
        const char* drive;
    };
    const Fallback fallbacks[] = {{"/no/such/path", "/"}, {"C9/x", "C9:\\"}, {"-x", ""}};
    for (const Fallback& f : fallbacks) {
        LFile::GetHumanReadableDriveFromPath(drive, f.path);
        EXPECT_STREQ(drive, f.drive);
    }
    EXPECT_EQ(LFile::GetVolumeFileSizeLimit(nullptr), 2);
    EXPECT_EQ(LFile::GetVolumeFileSizeLimit(Path("missing").c_str()), 2);
    EXPECT_EQ(LFile::GetVolumeFileSizeLimit("/proc"), 2);
    EXPECT_GE(LFile::GetNumberOfWritableDrives(), 0);
}

TEST_F(VolumeTest, TrashIsEmptyUntilSomethingIsInIt) {
    TemporarySettingsHome home;
    setenv("XDG_DATA_HOME", (home.Folder() + "/data").c_str(), 1);
    EXPECT_TRUE(LFile::IsRecycleBinEmpty());
    MakeFolder(home.Folder() + "/data/Trash/files");
    WriteFile(home.Folder() + "/data/Trash/files/.DS_Store", "");
    EXPECT_TRUE(LFile::IsRecycleBinEmpty());
    WriteFile(home.Folder() + "/data/Trash/files/thrown.txt", "");
    EXPECT_FALSE(LFile::IsRecycleBinEmpty());
    unsetenv("XDG_DATA_HOME");
}

TEST_F(VolumeTest, FileFlagsTimesAndShareLocks) {
    WriteFile(Path("f"), "x");
    EXPECT_FALSE(LFile::TestFileLocked(Path("f").c_str()));
    EXPECT_FALSE(LFile::TestFileLocked(Path("missing").c_str()));
    time_t added = 0;
    EXPECT_TRUE(LFile::GetFileAddedTime(added, Path("f").c_str()));
    EXPECT_GT(added, 0);
    EXPECT_EQ(LFile::GetFileAddedTime(Path("f").c_str()), added);
    EXPECT_EQ(LFile::GetFileAddedTime(Path("missing").c_str()), 0);

    EXPECT_FALSE(LFile::TestFileShareReadBlocked(Path("f").c_str()));
    const int holder = open(Path("f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    EXPECT_TRUE(LFile::TestFileShareReadBlocked(Path("f").c_str()));
    close(holder);
    EXPECT_FALSE(LFile::TestFileShareReadBlocked(Path("missing").c_str()));
}

TEST(FileErrors, LastErrorTests) {
    struct Case {
        int error;
        bool sharing, exists, denied, missing;
    };
    const Case cases[] = {{EACCES, true, false, true, false},
                          {EWOULDBLOCK, true, false, false, false},
                          {EEXIST, false, true, false, false},
                          {ENOENT, false, false, false, true},
                          {EIO, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        errno = c.error;
        EXPECT_EQ(LFile::IsErrorSharingViolation(), c.sharing);
        errno = c.error;
        EXPECT_EQ(LFile::IsErrorAlreadyExists(), c.exists);
        errno = c.error;
        EXPECT_EQ(LFile::IsErrorPermissionDenied(), c.denied);
        errno = c.error;
        EXPECT_EQ(LFile::IsErrorFileNotFound(), c.missing);
    }
}

TEST(RemoteLinks, ThereAreNone) {
    LProcessInterfaceVoid job;
    EXPECT_FALSE(LFileIsRemoteLink("/any"));
    EXPECT_TRUE(LFileDownloadRemoteLink(job, "/any") == LProcessResult(0));
}

}  // namespace
