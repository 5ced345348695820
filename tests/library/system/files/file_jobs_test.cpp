/*
 * Exercises the file jobs on real files in a temporary folder: copying a file or a folder tree,
 * deleting trees or their old contents, deleting old files by pattern, collecting files by
 * extension and reading the desktop's recent documents list. Each job reports to Job, which
 * records every status line and progress fraction and can ask the job to stop at a chosen
 * question. This makes results 0 (done), 1 (stopped) and 2 (failed) all reachable. The checks also
 * cover link targets, file times, and locked or immutable files.
 */
#include "library/system/files/file_jobs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/library/system/settings_home.h"
#include "tests/library/system/temporary_folder.h"

namespace {

// Keeps what a job is told, and asks it to stop after so many questions.
class Job : public LProcessInterfaceVoid {
public:
    explicit Job(int stopAtQuestion = 0) : stopAt(stopAtQuestion) {}
    // With stopAt 0 the && skips the increment, so nothing is counted and the job never stops;
    // with stopAt n, the n-th question and every later one answer yes.
    bool IsToStop() override { return stopAt > 0 && ++questions >= stopAt; }
    // Each status is kept as line:text, for example "1:target", so tests can check which status
    // line was set.
    void SetStatus(const char* text, int line) override { status.push_back(std::to_string(line) + ":" + text); }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    int stopAt;
    // Read by the collecting test, which gives a large stopAt so that questions are counted
    // without stopping.
    int questions = 0;
    std::vector<std::string> status;
    std::vector<double> progress;
};

class FileJobs : public TemporaryFolderTest {
protected:
    // lstat reads a link's own time rather than its target's; 0 stands for a missing path.
    static time_t ModifiedTime(const std::string& path) {
        struct stat info;
        return lstat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
    }

    static void SetModifiedTime(const std::string& path, time_t when) {
        // Sets the access and modification times together, on a link itself rather than on what it
        // points at.
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }

    // Drops root and the slash after it from each path, then sorts, since the jobs return files in
    // no fixed order.
    std::vector<std::string> Sorted(const LStringListTemplate<char>& list) const {
        std::vector<std::string> paths;
        for (size_t i = 0; i < list.GetItemCount(); ++i) paths.push_back(std::string(list.GetItem(i)).substr(root.size() + 1));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // A tree with links that point out of it, at a file and at a folder.
    void TreeWithLinksOut() {
        // The outside files are what a job must never touch through the links, and the hidden file
        // checks that dot files are handled too.
        MakeFolder(Path("outside/keep"));
        WriteFile(Path("outside/secret"), "secret");
        WriteFile(Path("outside/keep/precious"), "precious");
        MakeFolder(Path("tree/sub"));
        WriteFile(Path("tree/a.txt"), "a");
        WriteFile(Path("tree/sub/b.txt"), "bb");
        WriteFile(Path("tree/.hidden"), "h");
        ASSERT_EQ(symlink(Path("outside/secret").c_str(), Path("tree/file-link").c_str()), 0);
        ASSERT_EQ(symlink(Path("outside/keep").c_str(), Path("tree/sub/folder-link").c_str()), 0);
    }
};

TEST_F(FileJobs, CopiesAFileInPiecesWithItsTime) {
    struct Case {
        size_t size;
        size_t pieceReports;
    };
    // pieceReports fits pieces of 32768 bytes: 100000 bytes need four (three make 98304), exactly
    // 32768 and 500 bytes need one, and an empty file needs none. Progress also holds 0.0 first
    // and 1.0 last.
    const Case cases[] = {{0, 0}, {100000, 4}, {32768, 1}, {500, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes(c.size, 0);
        // The pattern shifts every 256 bytes, so a piece written in the wrong place or twice would
        // not compare equal.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 31 + i / 256);
        WriteFile(Path("source"), bytes);
        SetModifiedTime(Path("source"), 1500000000);
        // The target starts longer than most sources, so the check shows that it is replaced whole
        // and no old tail is left.
        WriteFile(Path("target"), "an older and longer text than some sources");
        Job job;
        EXPECT_TRUE(Process(job, LProcessCopyFile{Path("source").c_str(), Path("target").c_str()}) ==
                    LProcessResult(0));
        EXPECT_EQ(ReadFile(Path("target")), bytes);
        // The copy takes over the source's modification time.
        EXPECT_EQ(ModifiedTime(Path("target")), 1500000000);
        ASSERT_EQ(job.progress.size(), c.pieceReports + 2);
        EXPECT_EQ(job.progress.front(), 0.0);
        EXPECT_EQ(job.progress.back(), 1.0);
        EXPECT_EQ(job.status, (std::vector<std::string>{"0:Copy File", "1:target"}));
    }
}

TEST_F(FileJobs, FailedAndStoppedCopiesLeaveNoFile) {
    // 100000 bytes make several pieces, so a stop at the second question falls between pieces.
    WriteFile(Path("source"), std::string(100000, 's'));
    struct Case {
        const char* name;
        std::string source;
        std::string destination;
        int stopAt;
        LProcessResult result;
    };
    // 2 marks a failure and 1 a stop; in every case no target and no missing folder may remain, so
    // a stop partway leaves no partial copy.
    const Case cases[] = {
        {"destination folder missing", Path("source"), Path("missing/target"), 0, 2},
        {"source missing", Path("nothing"), Path("target"), 0, 2},
        {"source is a folder", root, Path("target"), 0, 2},
        {"stopped before the second piece", Path("source"), Path("target"), 2, 1},
        {"stopped at once", Path("source"), Path("target"), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(c.stopAt);
        EXPECT_TRUE(Process(job, LProcessCopyFile{c.source.c_str(), c.destination.c_str()}) == c.result);
        EXPECT_FALSE(Exists(Path("target")));
        EXPECT_FALSE(Exists(Path("missing")));
    }
}

TEST_F(FileJobs, LockedFilesAreNotCopied) {
    WriteFile(Path("source"), "s");
    WriteFile(Path("target"), "kept");
    // A shared flock held on the target makes the copy fail with 2 and keeps the old contents; the
    // descriptor is closed only after the copy.
    const int holder = open(Path("target").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    Job job;
    EXPECT_TRUE(Process(job, LProcessCopyFile{Path("source").c_str(), Path("target").c_str()}) == LProcessResult(2));
    close(holder);
    EXPECT_EQ(ReadFile(Path("target")), "kept");
}

TEST_F(FileJobs, CopiesAFolderTreeWithItsLinksAsLinks) {
    TreeWithLinksOut();
    MakeFolder(Path("copy"));
    Job job;
    // Links inside the tree are recreated with the same target instead of being followed, so
    // nothing outside is copied or changed.
    EXPECT_TRUE(Process(job, LProcessCopyFolder{Path("tree").c_str(), Path("copy").c_str()}) == LProcessResult(0));
    EXPECT_EQ(ReadFile(Path("copy/a.txt")), "a");
    EXPECT_EQ(ReadFile(Path("copy/sub/b.txt")), "bb");
    EXPECT_EQ(ReadFile(Path("copy/.hidden")), "h");
    char target[512] = {};
    ASSERT_GT(readlink(Path("copy/file-link").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), Path("outside/secret"));
    struct stat info;
    ASSERT_EQ(lstat(Path("copy/sub/folder-link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFile(Path("outside/keep/precious")), "precious");
    ASSERT_FALSE(job.progress.empty());
    EXPECT_DOUBLE_EQ(job.progress.back(), 1.0);
    // Progress never goes down; the 1e-12 allows for floating-point rounding between reports.
    for (size_t i = 1; i < job.progress.size(); ++i) EXPECT_GE(job.progress[i], job.progress[i - 1] - 1e-12);

    Job missing;
    // A missing source folder fails with 2.
    EXPECT_TRUE(Process(missing, LProcessCopyFolder{Path("none").c_str(), Path("copy").c_str()}) == LProcessResult(2));
}

TEST_F(FileJobs, FolderCopyOfFourFilesReachesOne) {
    MakeFolder(Path("four"));
    MakeFolder(Path("copy"));
    for (const char* name : {"1", "2", "3", "4"}) WriteFile(Path(std::string("four/") + name), std::string(10, *name));
    Job job;
    EXPECT_TRUE(Process(job, LProcessCopyFolder{Path("four").c_str(), Path("copy").c_str()}) == LProcessResult(0));
    EXPECT_DOUBLE_EQ(job.progress.back(), 1.0);
    for (const char* name : {"1", "2", "3", "4"}) EXPECT_EQ(ReadFile(Path(std::string("copy/") + name)), std::string(10, *name));
    Job stopped(1);
    // Stopped at the first question, the copy ends with something other than 0.
    EXPECT_TRUE(Process(stopped, LProcessCopyFolder{Path("four").c_str(), Path("copy2").c_str()}) != LProcessResult(0));
}

TEST_F(FileJobs, DeletesTreesButNotWhatLinksPointAt) {
    TreeWithLinksOut();
    // The bool overload returns true once the tree is gone; links inside are removed as links, so
    // their targets stay.
    EXPECT_TRUE(LFile::DeleteFolderTree(Path("tree").c_str(), 100u));
    EXPECT_FALSE(Exists(Path("tree")));
    EXPECT_EQ(ReadFile(Path("outside/secret")), "secret");
    EXPECT_EQ(ReadFile(Path("outside/keep/precious")), "precious");
    // An empty path and a tree that no longer exists both give false.
    EXPECT_FALSE(LFile::DeleteFolderTree("", 100u));
    EXPECT_FALSE(LFile::DeleteFolderTree(Path("tree").c_str(), 100u));
    // A link to a folder given as the tree goes as a link only.
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("alias").c_str()), 0);
    // The result is false here, and the folder the link names keeps its files.
    EXPECT_FALSE(LFile::DeleteFolderTree(Path("alias").c_str(), 0u));
    EXPECT_EQ(ReadFile(Path("outside/secret")), "secret");

    // The tree is rebuilt for the overload that reports to a job; an age of 0 takes everything.
    TreeWithLinksOut();
    Job job;
    EXPECT_TRUE(LFile::DeleteFolderTree(job, Path("tree").c_str(), 0) == LProcessResult(0));
    EXPECT_FALSE(Exists(Path("tree")));
    EXPECT_EQ(ReadFile(Path("outside/secret")), "secret");
    EXPECT_EQ(ReadFile(Path("outside/keep/precious")), "precious");
    // The first status line is the waiting text.
    EXPECT_EQ(job.status.front(), "0:Please wait...");
    EXPECT_DOUBLE_EQ(job.progress.back(), 1.0);
}

TEST_F(FileJobs, DeletesOnlyOldEnoughFiles) {
    MakeFolder(Path("tree/old"));
    MakeFolder(Path("tree/mixed"));
    WriteFile(Path("tree/young"), "y");
    WriteFile(Path("tree/ancient"), "a");
    WriteFile(Path("tree/old/ancient"), "a");
    WriteFile(Path("tree/mixed/ancient"), "a");
    WriteFile(Path("tree/mixed/young"), "y");
    // Two hours back, so these files are older than the 3600-second age used below and the others
    // are not.
    const time_t longAgo = time(nullptr) - 7200;
    for (const char* name : {"tree/ancient", "tree/old/ancient", "tree/mixed/ancient"}) SetModifiedTime(Path(name), longAgo);
    Job job;
    // Only files older than the age go. tree/old, left empty, goes with them, while tree/mixed
    // stays because a young file remains in it.
    EXPECT_TRUE(LFile::DeleteFolderContents(job, Path("tree").c_str(), 3600) == LProcessResult(0));
    EXPECT_TRUE(Exists(Path("tree/young")));
    EXPECT_FALSE(Exists(Path("tree/ancient")));
    EXPECT_FALSE(Exists(Path("tree/old")));
    EXPECT_TRUE(Exists(Path("tree/mixed/young")));
    EXPECT_FALSE(Exists(Path("tree/mixed/ancient")));
    Job again;
    // The young files keep the tree from going, so deleting the whole tree at the same age fails
    // with 2 and leaves it in place.
    EXPECT_TRUE(LFile::DeleteFolderTree(again, Path("tree").c_str(), 3600) == LProcessResult(2));
    EXPECT_TRUE(Exists(Path("tree")));

    Job missing;
    // A missing folder and an empty path fail with 2, while an empty folder is done at once with
    // 0.
    EXPECT_TRUE(LFile::DeleteFolderContents(missing, Path("none").c_str(), 0) == LProcessResult(2));
    EXPECT_TRUE(LFile::DeleteFolderContents(missing, "", 0) == LProcessResult(2));
    MakeFolder(Path("empty"));
    EXPECT_TRUE(LFile::DeleteFolderContents(missing, Path("empty").c_str(), 0) == LProcessResult(0));
    Job stopped(1);
    // An age of 0 would take every file, so the surviving young file shows that the stop came
    // first.
    EXPECT_TRUE(LFile::DeleteFolderContents(stopped, Path("tree").c_str(), 0) == LProcessResult(1));
    EXPECT_TRUE(Exists(Path("tree/young")));
}

// With no age asked every file goes, also one whose time stands ahead of the
// clock: the file system may stamp a fresh file a tick past time(nullptr).
TEST_F(FileJobs, NoAgeDeletesFilesStampedAheadOfTheClock) {
    MakeFolder(Path("tree/sub"));
    WriteFile(Path("tree/ahead"), "a");
    WriteFile(Path("tree/sub/ahead"), "a");
    // Stamped five seconds after time(nullptr), so an age check that compares times would not
    // count them as old.
    for (const char* name : {"tree/ahead", "tree/sub/ahead"}) SetModifiedTime(Path(name), time(nullptr) + 5);
    Job job;
    EXPECT_TRUE(LFile::DeleteFolderTree(job, Path("tree").c_str(), 0) == LProcessResult(0));
    EXPECT_FALSE(Exists(Path("tree")));
}

TEST_F(FileJobs, ImmutableFilesGoWhenTheirAgeHasCome) {
    MakeFolder(Path("tree"));
    WriteFile(Path("tree/locked"), "x");
    const int descriptor = open(Path("tree/locked").c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    // The comma expression adds the immutable flag to the flags just read and writes them back;
    // setting it usually needs privileges, and any failed step leads to the skip.
    const bool flagged = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
    close(descriptor);
    if (!flagged) GTEST_SKIP() << "immutable flags cannot be set here";
    // An immutable file counts as locked.
    EXPECT_TRUE(LFile::TestFileLocked(Path("tree/locked").c_str()));
    Job job;
    // The whole tree still goes, the immutable file included.
    EXPECT_TRUE(LFile::DeleteFolderTree(job, Path("tree").c_str(), 0) == LProcessResult(0));
    EXPECT_FALSE(Exists(Path("tree")));
    // Should it have stayed, unlock it: nothing could remove the test's folder.
    if (Exists(Path("tree/locked"))) LFile::SetFileAttributeNormal(Path("tree/locked").c_str());
}

TEST_F(FileJobs, OldFilesOfOneFolderByPattern) {
    MakeFolder(Path("logs/sub"));
    // Every file but new.log is set three days back.
    const time_t threeDaysAgo = time(nullptr) - 3 * 86400;
    for (const char* name : {"a.log", "B.LOG", "c.txt", "sub/d.log", "new.log"}) {
        WriteFile(Path(std::string("logs/") + name), "x");
        if (std::string(name) != "new.log") SetModifiedTime(Path(std::string("logs/") + name), threeDaysAgo);
    }
    // Neither an age of 0 nor a negative age deletes anything, though four of the files are three
    // days old.
    LFile::DeleteOldFiles(Path("logs").c_str(), "*.log", 0);
    LFile::DeleteOldFiles(Path("logs").c_str(), "*.log", -3);
    for (const char* name : {"a.log", "B.LOG", "c.txt", "sub/d.log", "new.log"}) {
        EXPECT_TRUE(Exists(Path(std::string("logs/") + name))) << name;
    }
    // The age is the birth time; only where the file system keeps none is
    // it the modification time that the test can set.
    struct statx info;
    ASSERT_EQ(statx(AT_FDCWD, Path("logs/a.log").c_str(), 0, STATX_BTIME, &info), 0);
    // When the file system keeps birth times, setting modification times back does not age the
    // files, so the rest cannot be checked.
    if ((info.stx_mask & STATX_BTIME) != 0) GTEST_SKIP() << "birth times cannot be set back here";
    // Two days: *.log matches in any case, so a.log and B.LOG go; c.txt does not match, sub/d.log
    // sits in a subfolder that is not searched, and new.log is too young.
    LFile::DeleteOldFiles(Path("logs").c_str(), "*.log", 2);
    EXPECT_FALSE(Exists(Path("logs/a.log")));
    EXPECT_FALSE(Exists(Path("logs/B.LOG")));
    EXPECT_TRUE(Exists(Path("logs/c.txt")));
    EXPECT_TRUE(Exists(Path("logs/sub/d.log")));
    EXPECT_TRUE(Exists(Path("logs/new.log")));
}

TEST_F(FileJobs, CollectsWantedFilesBelowAFolder) {
    MakeFolder(Path("music/album"));
    MakeFolder(Path("music/__MACOSX"));
    MakeFolder(Path("music/.cache"));
    MakeFolder(Path("elsewhere"));
    WriteFile(Path("music/one.wav"), "");
    WriteFile(Path("music/TWO.WAV"), "");
    WriteFile(Path("music/notes.txt"), "");
    WriteFile(Path("music/album/three.wav"), "");
    WriteFile(Path("music/__MACOSX/._one.wav"), "");
    WriteFile(Path("music/.cache/four.wav"), "");
    WriteFile(Path("music/.DS_Store"), "");
    WriteFile(Path("elsewhere/outside.wav"), "");
    // elsewhere/outside.wav, reachable only through this link, appears in no result, so collecting
    // does not follow links.
    ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("music/link").c_str()), 0);
    struct Case {
        const char* name;
        std::vector<const char*> extensions;
        bool hidden;
        std::vector<std::string> found;
    };
    // Extensions match in any case, and an empty list takes every visible file. Hidden false also
    // skips the __MACOSX folder. .DS_Store is in no result: it is hidden in the first cases and
    // not .wav in the hidden one.
    const Case cases[] = {
        {"wav only", {".wav"}, false, {"music/TWO.WAV", "music/album/three.wav", "music/one.wav"}},
        {"everything visible", {}, false,
         {"music/TWO.WAV", "music/album/three.wav", "music/notes.txt", "music/one.wav"}},
        {"hidden too", {".wav"}, true,
         {"music/.cache/four.wav", "music/TWO.WAV", "music/__MACOSX/._one.wav", "music/album/three.wav",
          "music/one.wav"}},
        {"two extensions", {".txt", ".mp3"}, false, {"music/notes.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> extensions = c.extensions;
        // The extension list must end with nullptr; an empty case leaves only that terminator,
        // which means no filter.
        extensions.push_back(nullptr);
        const std::string folder = Path("music");
        LFileProcessGetFilePathsFromSubFolders data(folder.c_str(), extensions.data(), c.hidden);
        Job job;
        EXPECT_TRUE(Process(job, data) == LProcessResult(0));
        EXPECT_EQ(Sorted(data.result), c.found);
        // folder still holds the given path after the run.
        EXPECT_STREQ(data.folder, folder.c_str());
    }
    const char* none[] = {nullptr};
    const std::string noFolder = Path("none");
    // A missing folder is not an error: the result is 0 and the list stays empty.
    LFileProcessGetFilePathsFromSubFolders missing(noFolder.c_str(), none, false);
    Job job;
    EXPECT_TRUE(Process(job, missing) == LProcessResult(0));
    EXPECT_TRUE(missing.result.IsEmpty());
}

TEST_F(FileJobs, CollectingAsksToStopAtEveryTwentiethFile) {
    MakeFolder(Path("many"));
    // 45 files with a question at every twentieth: files 20 and 40 ask, so 2 questions.
    for (int i = 0; i < 45; ++i) WriteFile(Path("many/f" + std::to_string(i)), "");
    const char* none[] = {nullptr};
    const std::string folder = Path("many");
    LFileProcessGetFilePathsFromSubFolders data(folder.c_str(), none, false);
    Job counting(1000);
    EXPECT_TRUE(Process(counting, data) == LProcessResult(0));
    EXPECT_EQ(counting.questions, 2);
    EXPECT_EQ(data.result.GetItemCount(), 45u);
    LFileProcessGetFilePathsFromSubFolders stopped(folder.c_str(), none, false);
    // Stopped at the first question, only 19 paths were kept, so the question comes before the
    // twentieth file is added.
    Job stopping(1);
    EXPECT_TRUE(Process(stopping, stopped) == LProcessResult(1));
    EXPECT_EQ(stopped.result.GetItemCount(), 19u);
}

TEST_F(FileJobs, RecentDocumentsFromTheDesktopsList) {
    // The settings home and XDG_DATA_HOME both point into temporary folders, so the user's real
    // list is never read; the variable is unset at the end.
    TemporarySettingsHome home;
    const std::string data = home.Folder() + "/data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    MakeFolder(data);
    WriteFile(Path("song one.wav"), "");
    WriteFile(Path("notes.txt"), "");
    MakeFolder(Path("folder"));
    // Only file URLs without a host that name an existing regular file count. %20 is decoded to a
    // space, and the missing file, the folder, the web address and the other host's file are all
    // dropped.
    WriteFile(data + "/recently-used.xbel",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">\n"
              "  <bookmark href=\"file://" + root + "/song%20one.wav\" added=\"2024-01-01T00:00:00Z\"/>\n"
              "  <bookmark href=\"file://" + root + "/notes.txt\"/>\n"
              "  <bookmark href=\"file://" + root + "/gone.wav\"/>\n"
              "  <bookmark href=\"file://" + root + "/folder\"/>\n"
              "  <bookmark href=\"https://example.invalid/x.wav\"/>\n"
              "  <bookmark href=\"file://otherhost/x.wav\"/>\n"
              "</xbel>\n");
    LFileGetUserRecentFilesData all;
    LFile::GetUserRecentFiles(all);
    EXPECT_EQ(Sorted(all.result), (std::vector<std::string>{"notes.txt", "song one.wav"}));
    const char* wav[] = {".wav", nullptr};
    LFileGetUserRecentFilesData sounds(wav);
    // GetExtFilters returns the very array pointer it was given.
    EXPECT_EQ(sounds.GetExtFilters(), wav);
    LFile::GetUserRecentFiles(sounds);
    EXPECT_EQ(Sorted(sounds.result), (std::vector<std::string>{"song one.wav"}));
    sounds.SetExtFilters(nullptr);
    EXPECT_EQ(sounds.GetExtFilters(), nullptr);
    unlink((data + "/recently-used.xbel").c_str());
    LFileGetUserRecentFilesData none;
    // With the list file removed, the result stays empty.
    LFile::GetUserRecentFiles(none);
    EXPECT_TRUE(none.result.IsEmpty());
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
