// Files and folders on the real file system, each test in a folder of its own.

#include "library/system/files/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/library/system/temporary_folder.h"

namespace {

// FileTest adds nothing of its own to TemporaryFolderTest, so each TEST_F below gets a fresh
// fixture object and its own temporary folder under root.
class FileTest : public TemporaryFolderTest {};

// A second folder on another volume than the test folder, for moves that
// cannot rename; empty when there is none.
std::string OtherVolumeFolder(const std::string& besides) {
    struct stat here;
    struct stat there;
    // If either path cannot be stat'ed, the volumes cannot be compared, and the empty result makes
    // the caller skip.
    if (stat(besides.c_str(), &here) != 0 || stat("/dev/shm", &there) != 0) return {};
    // An equal st_dev means /dev/shm lies on the test folder's volume, where a move would still be
    // a plain rename. An unwritable /dev/shm cannot hold the new folder.
    if (here.st_dev == there.st_dev || access("/dev/shm", W_OK) != 0) return {};
    // mkdtemp overwrites the trailing six X characters in place. That is why the pattern sits in a
    // writable std::string whose data() is handed over.
    std::string pattern = "/dev/shm/zephon-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    // On success the string holds the name of the folder just made. It lies outside root, so the
    // caller must delete it itself.
    return pattern;
}

TEST_F(FileTest, ExistenceAndKindOfItems) {
    WriteFile(Path("file"), "x");
    MakeFolder(Path("folder"));
    // The link's target is never created, so the link dangles and any check that follows links
    // sees nothing there.
    ASSERT_EQ(symlink(Path("missing").c_str(), Path("dangling").c_str()), 0);
    ASSERT_EQ(symlink(Path("folder").c_str(), Path("folderlink").c_str()), 0);
    struct Case {
        std::string path;
        bool exists;
        bool isFile;
        bool isFolder;
    };
    // TestFileExists and TestFolderExists share one expected column: both report any existing item
    // whatever its kind. Links are followed, so folderlink counts as a folder and dangling as
    // missing, and the empty path is missing too.
    const Case cases[] = {
        {Path("file"), true, true, false},
        {Path("folder"), true, false, true},
        {Path("folderlink"), true, false, true},
        {Path("missing"), false, false, false},
        {Path("dangling"), false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        // One loop checks every row, so the trace names the path of the failing row.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LFile::TestFileExists(c.path.c_str()), c.exists);
        EXPECT_EQ(LFile::TestFolderExists(c.path.c_str()), c.exists);
        EXPECT_EQ(LFile::IsFile(c.path.c_str()), c.isFile);
        EXPECT_EQ(LFile::IsFolder(c.path.c_str()), c.isFolder);
    }
}

TEST_F(FileTest, SameItemsAndSubFolders) {
    MakeFolder(Path("a/b/c"));
    WriteFile(Path("a/f"), "1");
    ASSERT_EQ(symlink(Path("a/f").c_str(), Path("a/g").c_str()), 0);
    // The two names differ, but the link leads to the same file, so the check looks past the
    // names.
    EXPECT_TRUE(LFile::IsSameFile(Path("a/f").c_str(), Path("a/g").c_str()));
    // a/b/c/.. resolves to a/b, so the comparison works on resolved folders rather than on the
    // spelling of the paths.
    EXPECT_TRUE(LFile::IsSameFolder(Path("a/b").c_str(), Path("a/b/c/..").c_str()));
    // A file against a folder, and a file against a missing path, are both not the same item.
    EXPECT_FALSE(LFile::IsSameFile(Path("a/f").c_str(), Path("a/b").c_str()));
    EXPECT_FALSE(LFile::IsSameFile(Path("a/f").c_str(), Path("nothing").c_str()));

    struct Case {
        std::string folder;
        std::string path;
        bool expected;
    };
    // The fifth row takes root's first component: for root "/tmp/abc", find('/', 1) returns 4 and
    // substr(0, 4) gives "/tmp". The "/" row shows that the system root does not count as above
    // any path.
    const Case cases[] = {
        {Path("a"), Path("a/b/c"), true},
        {Path("a/b/c"), Path("a/b/c"), true},
        {Path("a/b/c"), Path("a/b"), false},
        {Path("a/b"), Path("a/f"), false},
        // The walk ends at the path's base folder, which is tested too.
        {root.substr(0, root.find('/', 1)), Path("a/b"), true},
        {"/", Path("a/b"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " above " + c.path);
        EXPECT_EQ(LFile::IsSubFolder(c.folder.c_str(), c.path.c_str()), c.expected);
    }
}

TEST_F(FileTest, SizesTimesAndFreeSpace) {
    WriteFile(Path("five"), "12345");
    EXPECT_EQ(LFile::GetFileSizeBytes64(Path("five").c_str()), 5u);
    EXPECT_EQ(LFile::GetFileSizeBytes(Path("five").c_str()), 5u);
    EXPECT_EQ(LFile::GetFileSizeBytes64(Path("none").c_str()), 0u);

    // utimensat takes the access time first and the modification time second. Both get whole
    // seconds with zero nanoseconds, so the value read back must match exactly.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("five").c_str(), times, 0), 0);
    time_t modified = 0;
    // The out-parameter form returns false for a missing file. The returning form gives 0 instead.
    EXPECT_TRUE(LFile::GetFileModifiedTime(modified, Path("five").c_str()));
    EXPECT_EQ(modified, 1000000000);
    EXPECT_EQ(LFile::GetFileModifiedTime(Path("five").c_str()), 1000000000);
    EXPECT_FALSE(LFile::GetFileModifiedTime(modified, Path("none").c_str()));
    EXPECT_EQ(LFile::GetFileModifiedTime(Path("none").c_str()), 0);
    // Only a positive create time is checked, since file systems differ in what they record at
    // creation.
    EXPECT_GT(LFile::GetFileCreateTime(Path("five").c_str()), 0);
    EXPECT_EQ(LFile::GetFileCreateTime(Path("none").c_str()), 0);
    EXPECT_EQ(LFile::OFileTimeToTimeT(1234), 1234);

    const uint64_t bytes = LFile::GetDriveFreeSpace(root.c_str());
    EXPECT_GT(bytes, 0u);
    // Free space moves while other programs write: compare a reading taken
    // between two byte readings that agree.
    bool compared = false;
    // At most 50 tries. A try is thrown away when the byte readings before and after the KB
    // reading differ. Otherwise kb must equal before / 1024 with the remainder dropped, e.g. 10000
    // bytes gives 9 KB.
    for (int attempt = 0; attempt < 50 && !compared; ++attempt) {
        const uint64_t before = LFile::GetDriveFreeSpaceBytes(root.c_str());
        const uint64_t kb = LFile::GetDriveFreeSpaceKB64(root.c_str());
        if (LFile::GetDriveFreeSpaceBytes(root.c_str()) != before) continue;
        EXPECT_EQ(kb, before / 1024);
        compared = true;
    }
    EXPECT_TRUE(compared) << "the free space never held still";
    // A path that names nothing asks about the root volume.
    EXPECT_GT(LFile::GetDriveFreeSpaceMB64("/no/such/folder"), 0u);
}

TEST_F(FileTest, ReadOnlyFiles) {
    WriteFile(Path("r"), "x");
    EXPECT_FALSE(LFile::TestFileReadOnly(Path("r").c_str()));
    // A missing file reports as not read-only rather than as an error.
    EXPECT_FALSE(LFile::TestFileReadOnly(Path("none").c_str()));
    // The checks above still run for euid 0; only the 0400 case is skipped.
    if (geteuid() == 0) GTEST_SKIP() << "root may write every file";
    // 0400 leaves the owner read access only, with no write bit for anyone.
    chmod(Path("r").c_str(), 0400);
    EXPECT_TRUE(LFile::TestFileReadOnly(Path("r").c_str()));
}

TEST_F(FileTest, FoldersAreCreatedForTheUserOnly) {
    EXPECT_TRUE(LFile::CreateFolder(Path("one").c_str()));
    // The new folder gets owner read, write and search bits and nothing for group or others.
    EXPECT_EQ(Mode(Path("one")), 0700u);
    // Creating a folder that already exists fails. CreateFolderTree below also fails when the
    // whole path already exists, and for "/".
    EXPECT_FALSE(LFile::CreateFolder(Path("one").c_str()));

    const std::string deep = Path("a/b/c");
    // The missing parents a and a/b are made along the way, each with the same 0700 mode as the
    // leaf.
    EXPECT_TRUE(LFile::CreateFolderTree(deep.c_str()));
    EXPECT_TRUE(LFile::IsFolder(deep.c_str()));
    EXPECT_EQ(Mode(Path("a")), 0700u);
    EXPECT_EQ(Mode(Path("a/b")), 0700u);
    EXPECT_FALSE(LFile::CreateFolderTree(deep.c_str()));
    EXPECT_FALSE(LFile::CreateFolderTree("/"));
}

// Processes that start at once and each make a folder deep in one new tree
// race for its parents: each still gets its folder.
TEST_F(FileTest, ProcessesMakingOneTreeAtOnceEachGetTheirFolder) {
    // Six children per round, over 20 rounds. Each round uses a fresh tree r0 … r19, so every
    // round races on parents that do not exist yet.
    constexpr int kProcesses = 6;
    for (int round = 0; round < 20; ++round) {
        const std::string tree = Path("r" + std::to_string(round) + "/a/b/c");
        pid_t children[kProcesses];
        for (int i = 0; i < kProcesses; ++i) {
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            // The child leaves through _exit with 0 on success and 1 on failure. _exit runs no
            // atexit handlers, so the child's copy of the test runner does not tear down or
            // report.
            if (children[i] == 0) _exit(LFile::CreateFolderTree((tree + "/p" + std::to_string(i)).c_str()) ? 0 : 1);
        }
        for (int i = 0; i < kProcesses; ++i) {
            int status = -1;
            // Each child is reaped by its own pid. A signal death or a nonzero exit code fails
            // that round.
            ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ", process " << i;
        }
    }
}

TEST_F(FileTest, DeletingFilesAndFolders) {
    WriteFile(Path("f"), "x");
    EXPECT_TRUE(LFile::DeleteFile(Path("f").c_str()));
    // Deleting a file that is already gone fails, even with the second argument 500 given.
    EXPECT_FALSE(LFile::DeleteFile(Path("f").c_str(), 500));

    MakeFolder(Path("d/sub"));
    WriteFile(Path("d/one"), "1");
    WriteFile(Path("d/two"), "2");
    WriteFile(Path("d/sub/three"), "3");
    // DeleteFolder refuses a folder that still has contents.
    EXPECT_FALSE(LFile::DeleteFolder(Path("d").c_str()));
    // Files go, the sub-folder keeps the folder.
    EXPECT_FALSE(LFile::DeleteFolderAndFiles(Path("d").c_str()));
    EXPECT_FALSE(Exists(Path("d/one")));
    EXPECT_FALSE(Exists(Path("d/two")));
    EXPECT_TRUE(Exists(Path("d/sub/three")));

    // DeleteFolderTree removes everything below and the folder itself. A second call on the gone
    // folder fails, and so does the empty path.
    EXPECT_TRUE(LFile::DeleteFolderTree(Path("d").c_str()));
    EXPECT_FALSE(Exists(Path("d")));
    EXPECT_FALSE(LFile::DeleteFolderTree(Path("d").c_str()));
    EXPECT_FALSE(LFile::DeleteFolderTree(""));

    MakeFolder(Path("e"));
    // An empty folder is removed outright, and DeleteFolderAndFiles then reports success.
    EXPECT_TRUE(LFile::DeleteFolderAndFiles(Path("e").c_str()));
}

// Links inside a tree are removed themselves; their targets outside the tree
// survive whole.
TEST_F(FileTest, TreeDeletesNeverFollowLinks) {
    MakeFolder(Path("outside/keep"));
    WriteFile(Path("outside/keep/data"), "precious");
    WriteFile(Path("outside/file"), "also precious");
    MakeFolder(Path("tree/sub"));
    WriteFile(Path("tree/sub/x"), "x");
    // An absolute link to a folder outside the tree, placed one level down, so the walk meets it
    // mid-tree.
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/sub/folderlink").c_str()), 0);
    ASSERT_EQ(symlink(Path("outside/file").c_str(), Path("tree/filelink").c_str()), 0);
    // The relative target ../outside is resolved from the tree folder, so it names root/outside as
    // well.
    ASSERT_EQ(symlink("../outside", Path("tree/relativelink").c_str()), 0);

    using Delete = bool (*)(const char*);
    // The casts give both entries the single type Delete, so the braced list deduces one
    // initializer_list and both deleters face identical checks.
    for (Delete remove : {static_cast<Delete>(LFile::DeleteFolderTree), static_cast<Delete>(LFile::DeleteFolderTreeAlways)}) {
        // Before the second pass the tree holds only the link made at the end of the first pass,
        // so sub is made again.
        MakeFolder(Path("tree/sub"));
        EXPECT_TRUE(remove(Path("tree").c_str()));
        EXPECT_FALSE(Exists(Path("tree")));
        EXPECT_EQ(ReadFile(Path("outside/keep/data")), "precious");
        EXPECT_EQ(ReadFile(Path("outside/file")), "also precious");
        MakeFolder(Path("tree"));
        // The rebuilt tree again holds a link leading outside, so the second deleter faces the
        // same trap.
        ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/link").c_str()), 0);
    }

    // A link given as the tree itself is not walked.
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("rootlink").c_str()), 0);
    // A path that is itself a link is refused, so nothing behind it is touched.
    EXPECT_FALSE(LFile::DeleteFolderTree(Path("rootlink").c_str()));
    EXPECT_EQ(ReadFile(Path("outside/keep/data")), "precious");

    // Files-only deletion unlinks a link to a folder and leaves its target.
    MakeFolder(Path("flat"));
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("flat/link").c_str()), 0);
    // The only entry in flat is the link; once it is unlinked the folder is empty and goes too, so
    // the call succeeds.
    EXPECT_TRUE(LFile::DeleteFolderAndFiles(Path("flat").c_str()));
    EXPECT_EQ(ReadFile(Path("outside/keep/data")), "precious");
}

TEST_F(FileTest, CopyingFiles) {
    WriteFile(Path("from"), "contents");
    // With 0640 the copy must keep exactly these bits, since neither group nor others have write
    // access here.
    chmod(Path("from").c_str(), 0640);
    EXPECT_TRUE(LFile::CopyFile(Path("from").c_str(), Path("new").c_str()));
    EXPECT_EQ(ReadFile(Path("new")), "contents");
    EXPECT_EQ(Mode(Path("new")), 0640u);

    // An existing destination is replaced whole.
    WriteFile(Path("old"), "a much longer text than the source");
    // The old destination is longer than the source. Reading back only "contents" shows nothing of
    // the old tail survives.
    EXPECT_TRUE(LFile::CopyFile(Path("from").c_str(), Path("old").c_str(), 0));
    EXPECT_EQ(ReadFile(Path("old")), "contents");

    // Write access for others is not copied.
    chmod(Path("from").c_str(), 0666);
    // 0666 comes out as 0644: the group and others write bits are dropped and the owner's bits are
    // kept.
    EXPECT_TRUE(LFile::CopyFile(Path("from").c_str(), Path("open").c_str()));
    EXPECT_EQ(Mode(Path("open")), 0644u);

    // A failed copy leaves the destination and no stray files.
    WriteFile(Path("kept"), "kept");
    // A missing source fails before the existing destination is touched.
    EXPECT_FALSE(LFile::CopyFile(Path("missing").c_str(), Path("kept").c_str()));
    EXPECT_EQ(ReadFile(Path("kept")), "kept");
    MakeFolder(Path("folder"));
    // A folder is refused as source, and also as destination.
    EXPECT_FALSE(LFile::CopyFile(Path("folder").c_str(), Path("x").c_str()));
    EXPECT_FALSE(LFile::CopyFile(Path("from").c_str(), Path("folder").c_str()));
    std::set<std::string> names;
    // Listing root after the failures must give exactly these six names. That proves no temporary
    // file is left behind and x was never made; FolderIterator leaves out . and .. here.
    for (LFile::FolderIterator it(root.c_str()); it.IsValid(); it.Next()) names.insert(it.GetFile());
    EXPECT_EQ(names, (std::set<std::string>{"folder", "from", "kept", "new", "old", "open"}));
}

TEST_F(FileTest, CopyingALinkCopiesTheLink) {
    WriteFile(Path("target"), "t");
    // The link target is the relative name "target", which the copy must keep as written rather
    // than resolve.
    ASSERT_EQ(symlink("target", Path("link").c_str()), 0);
    EXPECT_TRUE(LFile::CopyFile(Path("link").c_str(), Path("copy").c_str()));
    char target[64] = {};
    // readlink writes no terminating NUL. The zeroed buffer and the size minus one keep the result
    // a C string.
    ASSERT_GT(readlink(Path("copy").c_str(), target, sizeof(target) - 1), 0);
    EXPECT_STREQ(target, "target");
    // Over an existing file too.
    WriteFile(Path("busy"), "b");
    EXPECT_TRUE(LFile::CopyFile(Path("link").c_str(), Path("busy").c_str()));
    EXPECT_EQ(Mode(Path("busy")) & S_IFMT, 0u);
    struct stat info;
    // lstat does not follow the link, so it shows that busy has itself been replaced by a link.
    ASSERT_EQ(lstat(Path("busy").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(FileTest, CopyingFolderContents) {
    MakeFolder(Path("outside"));
    WriteFile(Path("outside/secret"), "s");
    MakeFolder(Path("from/sub/deeper"));
    WriteFile(Path("from/a"), "A");
    WriteFile(Path("from/sub/b"), "B");
    WriteFile(Path("from/sub/deeper/c"), "C");
    // The link inside the source leads to a folder outside it. The copy must bring the link over
    // without walking into outside.
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("from/sub/link").c_str()), 0);

    // Neither to nor to/nested exists yet, so the copy makes the whole destination path first.
    LFile::CopyFolderFiles(Path("from").c_str(), Path("to/nested").c_str());
    EXPECT_EQ(ReadFile(Path("to/nested/a")), "A");
    EXPECT_EQ(ReadFile(Path("to/nested/sub/b")), "B");
    EXPECT_EQ(ReadFile(Path("to/nested/sub/deeper/c")), "C");
    // The link comes over as a link; the folder it names is not copied.
    struct stat info;
    ASSERT_EQ(lstat(Path("to/nested/sub/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // Nothing happens when the source is no folder.
    WriteFile(Path("plain"), "p");
    // A plain file as source makes nothing, not even the destination folder.
    LFile::CopyFolderFiles(Path("plain").c_str(), Path("nowhere").c_str());
    EXPECT_FALSE(Exists(Path("nowhere")));
}

TEST_F(FileTest, MovingFiles) {
    WriteFile(Path("a"), "moved");
    EXPECT_TRUE(LFile::MoveFile(Path("a").c_str(), Path("b").c_str()));
    EXPECT_FALSE(Exists(Path("a")));
    EXPECT_EQ(ReadFile(Path("b")), "moved");
    // Moving a source that is already gone fails.
    EXPECT_FALSE(LFile::MoveFile(Path("a").c_str(), Path("c").c_str(), 0));
}

TEST_F(FileTest, MovingAcrossVolumes) {
    // An empty result means no second volume, so the test skips.
    const std::string other = OtherVolumeFolder(root);
    if (other.empty()) GTEST_SKIP() << "no second volume";
    WriteFile(Path("song"), "audio");
    const std::string to = other + "/song";
    // The rename cannot cross volumes, so the move has to copy and then remove the source.
    EXPECT_TRUE(LFile::MoveFile(Path("song").c_str(), to.c_str()));
    EXPECT_FALSE(Exists(Path("song")));
    EXPECT_EQ(ReadFile(to), "audio");

    // A folder cannot be copied, so the source stays where it was.
    MakeFolder(Path("folder"));
    WriteFile(Path("folder/x"), "x");
    EXPECT_FALSE(LFile::MoveFile(Path("folder").c_str(), (other + "/folder").c_str()));
    EXPECT_EQ(ReadFile(Path("folder/x")), "x");
    EXPECT_FALSE(Exists(other + "/folder"));

    // The folder on the other volume lies outside root, so the test removes it itself.
    LFile::DeleteFolderTree(other.c_str());
}

TEST_F(FileTest, AllAccessIsForTheUserOnly) {
    MakeFolder(Path("outside"));
    WriteFile(Path("outside/target"), "t");
    chmod(Path("outside/target").c_str(), 0644);
    chmod(Path("outside").c_str(), 0755);
    MakeFolder(Path("shared/sub"));
    WriteFile(Path("shared/plain"), "p");
    WriteFile(Path("shared/sub/tool"), "#!");
    chmod(Path("shared/plain").c_str(), 0444);
    chmod(Path("shared/sub/tool").c_str(), 0755);
    // sub loses its write bits, plain is read-only and tool is executable, so the walk must deal
    // with mixed modes at several depths.
    chmod(Path("shared/sub").c_str(), 0555);
    ASSERT_EQ(symlink(Path("outside/target").c_str(), Path("shared/filelink").c_str()), 0);
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("shared/folderlink").c_str()), 0);

    EXPECT_TRUE(LFile::SetFolderSecurityAllAccess(Path("shared").c_str()));
    EXPECT_EQ(Mode(Path("shared")), 0700u);
    EXPECT_EQ(Mode(Path("shared/sub")), 0700u);
    // The observed results: 0444 becomes 0600 and 0755 becomes 0700 for both the tool and the
    // folders.
    EXPECT_EQ(Mode(Path("shared/plain")), 0600u);
    EXPECT_EQ(Mode(Path("shared/sub/tool")), 0700u);
    // Link targets are untouched.
    EXPECT_EQ(Mode(Path("outside/target")), 0644u);
    EXPECT_EQ(Mode(Path("outside")), 0755u);
    // A link to a file, given as the folder, is refused, and so is a missing path.
    EXPECT_FALSE(LFile::SetFolderSecurityAllAccess(Path("shared/filelink").c_str()));
    EXPECT_FALSE(LFile::SetFolderSecurityAllAccess(Path("missing").c_str()));
}

TEST_F(FileTest, UniqueOrderedFileNames) {
    WriteFile(Path("a.txt"), "");
    WriteFile(Path("a_0.txt"), "");
    char out[kLPathSize];
    // a.txt and a_0.txt are taken, so the counter moves on to 1. For b the plain name is free and
    // no counter is added.
    EXPECT_STREQ(LFile::MakeUniqueOrderedFilePath(out, root.c_str(), "a", ".txt"), Path("a_1.txt").c_str());
    EXPECT_STREQ(LFile::MakeUniqueOrderedFilePath(out, root.c_str(), "b", ".txt"), Path("b.txt").c_str());
}

// Near the 259-byte limit the name gives way to the counter and the
// extension; the search ends even when every name is taken.
TEST_F(FileTest, UniqueFileNamesNearTheLimit) {
    // The name is 240 - root.size() bytes long, so with the slash the folder path is 241 bytes,
    // e.g. root of 20 bytes plus 1 plus 220.
    const std::string folder = Path(std::string(240 - root.size(), 'd'));
    MakeFolder(folder);
    ASSERT_EQ(folder.size(), 241u);
    const std::string name(20, 'n');
    std::vector<std::string> made;
    // Each path is written before the next call, so every call must find a new free name.
    for (int i = 0; i < 12; ++i) {
        char out[kLPathSize];
        LFile::MakeUniqueOrderedFilePath(out, folder.c_str(), name.c_str(), ".wav");
        const std::string path(out);
        ASSERT_FALSE(path.empty());
        EXPECT_LE(path.size(), 259u);
        EXPECT_EQ(path.substr(path.size() - 4), ".wav");
        EXPECT_EQ(path.substr(0, folder.size() + 1), folder + "/");
        EXPECT_FALSE(Exists(path));
        WriteFile(path, "");
        made.push_back(path);
    }
    // The folder and slash take 242 bytes and .wav takes 4, leaving 13 name bytes within 259. "_0"
    // costs 2 more, leaving 11; "_10" costs 3, leaving 10: 242 + 10 + 3 + 4 = 259.
    EXPECT_EQ(made[0], folder + "/" + name.substr(0, 13) + ".wav");
    EXPECT_EQ(made[1], folder + "/" + name.substr(0, 11) + "_0.wav");
    EXPECT_EQ(made[11], folder + "/" + name.substr(0, 10) + "_10.wav");

    // No room for even the extension: no path at all.
    const std::string extension(30, 'e');
    // out starts non-empty, so the check proves the function writes an empty string.
    char out[kLPathSize] = "unchanged";
    // 242 bytes of folder and slash plus a 30-byte extension already pass 259, so no name fits.
    LFile::MakeUniqueOrderedFilePath(out, folder.c_str(), name.c_str(), extension.c_str());
    EXPECT_STREQ(out, "");
}

TEST_F(FileTest, IteratingAFolder) {
    WriteFile(Path("x.wav"), "");
    WriteFile(Path("y.txt"), "");
    // __MACOSX is skipped by the pattern iterator but listed by FolderIteratorAllFiles, as the two
    // expectations below show.
    MakeFolder(Path("__MACOSX"));
    MakeFolder(Path("Sub.WAV"));

    std::vector<std::string> wavs;
    // Sub.WAV matches *.wav: the match ignores case and includes folders.
    for (LFile::FolderIterator it(root.c_str(), "*.wav"); it.IsValid(); it.Next()) wavs.push_back(it.GetFile());
    std::sort(wavs.begin(), wavs.end());
    EXPECT_EQ(wavs, (std::vector<std::string>{"Sub.WAV", "x.wav"}));

    std::vector<std::string> all;
    for (LFile::FolderIteratorAllFiles it(root.c_str()); it.IsValid(); it.Next()) all.push_back(it.GetFile());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{".", "..", "Sub.WAV", "__MACOSX", "x.wav", "y.txt"}));

    // Opened on a file path, the iterator yields just that entry, and Next then returns false.
    LFile::FolderIterator byFile(Path("y.txt").c_str());
    ASSERT_TRUE(byFile.IsValid());
    EXPECT_STREQ(byFile.GetFile(), "y.txt");
    char full[kLPathSize];
    EXPECT_STREQ(byFile.GetFullPath(full), Path("y.txt").c_str());
    EXPECT_FALSE(byFile.IsFolder());
    EXPECT_FALSE(byFile.Next());
    EXPECT_FALSE(byFile.IsValid());

    // sub* matches only Sub.WAV, case ignored, and it reports as a folder.
    LFile::FolderIterator folders(root.c_str(), "sub*");
    ASSERT_TRUE(folders.IsValid());
    EXPECT_TRUE(folders.IsFolder());

    struct Case {
        std::string path;
        const char* pattern;
    };
    // Each row should find nothing: a pattern typed into the path (which is not expanded), a
    // missing path, a file given with its own pattern, and a pattern with no match.
    const Case empty[] = {{Path("*.wav"), nullptr}, {Path("missing"), nullptr}, {Path("y.txt"), "*"}, {root, "*.mp3"}};
    for (const Case& c : empty) {
        SCOPED_TRACE(c.path);
        LFile::FolderIterator it;
        EXPECT_FALSE(c.pattern != nullptr ? it.Open(c.path.c_str(), c.pattern) : it.Open(c.path.c_str()));
        EXPECT_FALSE(it.IsValid());
    }
}

// A folder path longer than a path buffer is never cut to fit: the cut path
// names another folder, whose entries are not the ones asked for.
TEST_F(FileTest, FolderPathsTooLongForABufferAreRefused) {
    // The path is 265 bytes: root, a slash and 264 - root.size() x's. cut, its first 259 bytes,
    // names a sibling folder with a shorter name.
    const std::string tooLong = Path(std::string(265 - root.size() - 1, 'x'));
    ASSERT_EQ(tooLong.size(), 265u);
    const std::string cut = tooLong.substr(0, 259);
    MakeFolder(cut);
    WriteFile(cut + "/keep", "precious");
    // 0644 lets the check at the end show that the permission walk never reached the cut folder,
    // since it would have made the file 0600.
    chmod((cut + "/keep").c_str(), 0644);
    MakeFolder(tooLong);
    WriteFile(tooLong + "/keep", "inside");

    // Nor is the folder of a file whose path is too long.
    LFile::FolderIterator byFile((tooLong + "/keep").c_str());
    EXPECT_FALSE(byFile.IsValid());
    LFile::FolderIterator it(tooLong.c_str());
    EXPECT_FALSE(it.IsValid());
    EXPECT_FALSE(it.Open(tooLong.c_str(), "*"));
    LFile::FolderIteratorAllFiles all(tooLong.c_str());
    EXPECT_FALSE(all.IsValid());

    // The result is ignored; the mode check on cut/keep at the end shows the effect.
    LFile::SetFolderSecurityAllAccess(tooLong.c_str());
    // The copy from the too-long folder makes nothing in the destination.
    LFile::CopyFolderFiles(tooLong.c_str(), Path("copy").c_str());
    EXPECT_FALSE(Exists(Path("copy/keep")));
    // The folder keeps what it holds, since its entries cannot be walked.
    EXPECT_FALSE(LFile::DeleteFolderTree(tooLong.c_str()));
    EXPECT_EQ(ReadFile(tooLong + "/keep"), "inside");
    EXPECT_EQ(ReadFile(cut + "/keep"), "precious");
    EXPECT_EQ(Mode(cut + "/keep"), 0644u);
}

TEST(DotFolders, NamesLeftOutOfIteration) {
    struct Case {
        const char* name;
        bool expected;
    };
    // Names beginning with __MACOSX count, even longer ones, but a shorter prefix, "..." and
    // ordinary hidden names do not.
    const Case cases[] = {{".", true}, {"..", true}, {"__MACOSX", true}, {"__MACOSXY", true}, {"__MACOS", false}, {"...", false}, {".hidden", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDotFolderOrMetadata(c.name), c.expected);
    }
}

TEST_F(FileTest, LocksHeldByOthersAreSeen) {
    WriteFile(Path("locked"), "x");
    EXPECT_FALSE(LFile::TestFileShareWriteBlocked(Path("locked").c_str()));
    EXPECT_FALSE(LFile::TestFileShareWriteBlocked(Path("missing").c_str()));
    // O_CLOEXEC keeps the lock-holding descriptor out of any child the library might start.
    const int holder = open(Path("locked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // flock locks on separate open descriptions conflict even within one process. So a shared lock
    // held here shows as blocked to the library's own open.
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    EXPECT_TRUE(LFile::TestFileShareWriteBlocked(Path("locked").c_str()));
    // Closing the only descriptor releases the lock.
    close(holder);
    EXPECT_FALSE(LFile::TestFileShareWriteBlocked(Path("locked").c_str()));
}

TEST_F(FileTest, DescriptorsAreMadeNonInheritable) {
    WriteFile(Path("f"), "x");
    const int descriptor = open(Path("f").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    // A plain open without O_CLOEXEC leaves the close-on-exec flag clear, so the change below can
    // be seen.
    EXPECT_EQ(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
    LFile::SetNonInheritable(descriptor);
    EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
    close(descriptor);
    // A descriptor of -1 is passed in only to show the call returns without harm; nothing else is
    // checked.
    LFile::SetNonInheritable(-1);
}

TEST_F(FileTest, ClearingFlagsOfAnOrdinaryFile) {
    WriteFile(Path("f"), "x");
    EXPECT_TRUE(LFile::SetFileAttributeNormal(Path("f").c_str()));
    // A missing path makes the call fail.
    EXPECT_FALSE(LFile::SetFileAttributeNormal(Path("missing").c_str()));
    // Removing quarantine from a file that has none must leave its contents intact.
    LFile::RemoveFileAttributeQuarantine(Path("f").c_str());
    EXPECT_EQ(ReadFile(Path("f")), "x");
}

TEST_F(FileTest, LastWriteTimeAndSizeTogether) {
    WriteFile(Path("full"), "12345");
    WriteFile(Path("empty"), "");
    // The start values -1 and 99 make any write by the call visible.
    long time = -1;
    unsigned long long size = 99;
    // The result is true only for a non-empty existing file. An empty file returns false yet still
    // gets its time, and a missing one returns false with both values zeroed.
    EXPECT_TRUE(LFile::GetFileLastWriteAndSize64(Path("full").c_str(), time, size));
    EXPECT_GT(time, 0);
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(LFile::GetFileLastWriteAndSize64(Path("empty").c_str(), time, size));
    EXPECT_GT(time, 0);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(LFile::GetFileLastWriteAndSize64(Path("missing").c_str(), time, size));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(size, 0u);
}

TEST_F(FileTest, WorkingFolder) {
    char before[260];
    // The working folder is saved and restored at the end, so later tests do not run from inside
    // root.
    ASSERT_NE(LFile::GetCurrentDirectory(before), nullptr);
    EXPECT_EQ(LFile::SetCurrentDirectory(root.c_str()), 0);
    char now[260];
    ASSERT_EQ(LFile::GetCurrentDirectory(now), now);
    // realpath resolves any links in root, since the working folder is reported in resolved form.
    char* real = realpath(root.c_str(), nullptr);
    EXPECT_STREQ(now, real);
    free(real);
    EXPECT_NE(LFile::SetCurrentDirectory(Path("missing").c_str()), 0);
    // A working folder deeper than a path buffer holds gives null.
    std::string deep = root;
    // Folders are added until the path reaches at least 300 bytes, beyond the 260-byte buffers
    // used here.
    while (deep.size() < 300) {
        deep += "/deep-folder-name";
        MakeFolder(deep);
    }
    ASSERT_EQ(LFile::SetCurrentDirectory(deep.c_str()), 0);
    // A working folder too long for the buffer gives null instead of a shortened path.
    EXPECT_EQ(LFile::GetCurrentDirectory(now), nullptr);
    EXPECT_EQ(LFile::SetCurrentDirectory(before), 0);
}

TEST_F(FileTest, FolderSizesCountFilesOnceAndStayInTheTree) {
    MakeFolder(Path("tree/sub/deeper"));
    WriteFile(Path("tree/a"), std::string(100, 'a'));
    WriteFile(Path("tree/sub/b"), std::string(20, 'b'));
    WriteFile(Path("tree/sub/deeper/c"), std::string(3, 'c'));
    MakeFolder(Path("outside"));
    WriteFile(Path("outside/big"), std::string(5000, 'x'));
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/sub/link").c_str()), 0);
    // Without recursion only a's 100 bytes count. With it, 100 + 20 + 3 = 123, and the 5000 bytes
    // behind the link are left out.
    EXPECT_EQ(LFile::GetFolderSizeBytes(Path("tree").c_str(), false), 100);
    EXPECT_EQ(LFile::GetFolderSizeBytes(Path("tree").c_str(), true), 123);
    EXPECT_EQ(LFile::GetFolderSizeBytes((Path("tree") + "/").c_str(), true), 123);
    // A missing folder sizes as 0, and the trailing slash in the call above changes nothing.
    EXPECT_EQ(LFile::GetFolderSizeBytes(Path("missing").c_str(), true), 0);
}

TEST_F(FileTest, FolderSizesAboveFourGigabytes) {
    MakeFolder(Path("big"));
    const int descriptor = open(Path("big/sparse").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    // The length 5000000000 exceeds 32 bits. ftruncate makes a sparse file, so no disk blocks are
    // used; a failure means the file system cannot do it and the test skips.
    const bool sized = ftruncate(descriptor, 5000000000LL) == 0;
    close(descriptor);
    if (!sized) GTEST_SKIP() << "no sparse files here";
    WriteFile(Path("big/small"), "xy");
    // 5000000000 + 2 bytes from small: the total must be summed in 64 bits.
    EXPECT_EQ(LFile::GetFolderSizeBytes(Path("big").c_str(), true), 5000000002LL);
}

TEST_F(FileTest, SecureJoinsStayInTheirFolder) {
    MakeFolder(Path("box"));
    MakeFolder(Path("elsewhere"));
    WriteFile(Path("elsewhere/secret"), "x");
    // escape leads outside box, while inward is a relative link to a file inside box.
    ASSERT_EQ(symlink(Path("elsewhere/secret").c_str(), Path("box/escape").c_str()), 0);
    ASSERT_EQ(symlink("inner", Path("box/inward").c_str()), 0);
    WriteFile(Path("box/inner"), "y");
    struct Case {
        std::string name;
        std::string extension;
        bool accepted;
        std::string joined;
    };
    // Rejected: empty or dot-only parts, a slash anywhere, parent steps, absolute paths, a link
    // leading out, and a name too long for the buffer. Accepted: inner dots, a link staying
    // inside, and a name that only starts with "..".
    const Case cases[] = {
        {"file", ".txt", true, "box/file.txt"},
        {"with.dots", ".tar.gz", true, "box/with.dots.tar.gz"},
        {"", "", false, ""},
        {".", "", false, ""},
        {"..", "", false, ""},
        {"", "..", false, ""},
        {".", ".", false, ""},
        {"../up", "", false, ""},
        {"a/b", "", false, ""},
        {"name", "/../x", false, ""},
        {"/etc/passwd", "", false, ""},
        {"escape", "", false, ""},
        {"inward", "", true, "box/inward"},
        {"..name", "", true, "box/..name"},
        {std::string(300, 'n'), "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.extension);
        // out starts as "old", so a rejection must clear it rather than leave it as it was.
        char out[260] = "old";
        EXPECT_EQ(LFile::_MakeFilePathSecure(out, Path("box").c_str(), c.name.c_str(), c.extension.c_str()),
                  c.accepted);
        EXPECT_EQ(std::string(out), c.accepted ? Path(c.joined) : "");
    }
}

}  // namespace
