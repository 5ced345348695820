// Queries and changes of files and folders.

#include "library/system/files/file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/debug.h"
#include "library/foundation/string_helpers.h"
#include "library/system/cf/cf_url.h"

namespace {

// The item itself, a link not followed.
bool LinkStatus(const char* path, struct stat& info) { return lstat(path, &info) == 0; }

// A folder that is no symbolic link: the only kind of folder the tree
// operations descend into.
bool IsRealFolder(const char* path) {
    // lstat, not stat: a link to a folder counts as no folder, so tree walks never leave the tree
    // through a link.
    struct stat info;
    return LinkStatus(path, info) && S_ISDIR(info.st_mode);
}

// Closes a descriptor when it goes out of scope.
class ScopedDescriptor {
public:
    // A negative descriptor owns nothing, so a failed open needs no special case before
    // destruction.
    explicit ScopedDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~ScopedDescriptor() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

    int get() const { return descriptor_; }
    // Gives up ownership so the caller can close the descriptor itself and see close's result.
    int release() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

private:
    int descriptor_;
};

// write may take fewer bytes than asked, so the loop continues; EINTR retries, and a write of 0
// bytes counts as failure so the loop cannot spin.
bool WriteAll(int descriptor, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(descriptor, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool CopyData(int from, int to) {
    // Copies in 64 KiB blocks until read returns 0 at end of file; an error stops with false and
    // leaves what was already written.
    std::vector<char> block(65536);
    for (;;) {
        const ssize_t n = read(from, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, block.data(), static_cast<size_t>(n))) return false;
    }
}

// Copies the extended attributes that can be copied; one that the target
// refuses (another namespace, another file system) is left out.
void CopyExtendedAttributes(int from, int to) {
    // A first call with no buffer asks for the size of the name list; the list holds names each
    // followed by a zero byte.
    const ssize_t size = flistxattr(from, nullptr, 0);
    if (size <= 0) return;
    std::string names(static_cast<size_t>(size), '\0');
    const ssize_t got = flistxattr(from, names.data(), names.size());
    if (got <= 0) return;
    names.resize(static_cast<size_t>(got));
    for (size_t start = 0; start < names.size();) {
        const char* name = names.c_str() + start;
        start += strlen(name) + 1;
        // Each value uses the same size-then-read pattern; a value that cannot be read is skipped,
        // and fsetxattr's result is ignored.
        const ssize_t length = fgetxattr(from, name, nullptr, 0);
        if (length < 0) continue;
        std::string value(static_cast<size_t>(length), '\0');
        const ssize_t read = fgetxattr(from, name, value.data(), value.size());
        if (read < 0) continue;
        fsetxattr(to, name, value.data(), static_cast<size_t>(read), 0);
    }
}

// A path for a new item beside target that no one else uses yet:
// "<folder>/.<name>.XXXXXX", for mkstemp and its kin.
std::string TemporarySibling(const std::string& target) {
    // "/d/f.txt" gives "/d/.f.txt.XXXXXX", and "f.txt" gives ".f.txt.XXXXXX" in the working
    // folder; staying in target's folder keeps the final rename on one volume.
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

bool CopyRegularFile(const char* from, const char* to, const struct stat& source) {
    // O_NOFOLLOW: if from has become a link since CopyFile's lstat, the open fails instead of
    // reading the link's target.
    ScopedDescriptor input(open(from, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (input.get() < 0) return false;
    std::string temporary = TemporarySibling(to);
    // mkostemp replaces the XXXXXX inside temporary and creates the file, so temporary now names
    // the new file.
    ScopedDescriptor output(mkostemp(temporary.data(), O_CLOEXEC));
    if (output.get() < 0) return false;
    // Permissions travel with the copy, but never write access for others.
    const bool copied = CopyData(input.get(), output.get()) && fchmod(output.get(), source.st_mode & 0755) == 0;
    if (copied) CopyExtendedAttributes(input.get(), output.get());
    // fsync before the rename, so the contents are on disk before they take to's name.
    const bool synced = copied && fsync(output.get()) == 0;
    // Closed here rather than by the destructor, so a failed close can still stop the rename.
    const bool closed = close(output.release()) == 0;
    // On any failure the temporary is removed and to is left untouched; on success rename replaces
    // to in one step.
    if (!synced || !closed || rename(temporary.c_str(), to) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool CopySymbolicLink(const char* from, const char* to) {
    // readlink neither zero-terminates nor reports cutting, so a result that fills all 4096 bytes
    // may be cut and is refused.
    std::string target(4096, '\0');
    const ssize_t n = readlink(from, target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return false;
    target.resize(static_cast<size_t>(n));
    // A link cannot be made under a name that exists, so it is made under a
    // fresh name and renamed over the destination.
    static std::atomic<unsigned int> serial{0};
    // Candidate names look like "/d/.link.1234.0": the process id plus a counter that the atomic
    // hands to each thread without repeats.
    const size_t slash = std::string(to).find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : std::string(to, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = folder + ".link." + std::to_string(getpid()) + "." + std::to_string(serial++);
        if (symlink(target.c_str(), name.c_str()) == 0) {
            if (rename(name.c_str(), to) == 0) return true;
            // The fresh link is removed so that a failed rename leaves nothing behind.
            unlink(name.c_str());
            return false;
        }
        // An existing name is retried with the next number, up to 100 times; any other error ends
        // the copy.
        if (errno != EEXIST) return false;
    }
    return false;
}

// The full path of the iterator's entry; false when it does not fit in a
// path buffer, since the cut path would name another item.
bool EntryPath(const LFile::FolderIterator& it, char* out) {
    // GetFullPath cuts at 259 bytes, and a cut that reaches the name leaves a last component
    // unequal to the entry name, such as "longn" for "longname".
    it.GetFullPath(out);
    char name[kLPathSize];
    LFile::GetFileFromPath(name, out);
    return tstrcmp(name, it.GetFile()) == 0;
}

// Declared ahead because DeleteTree and DeleteTreeItem call each other for nested folders.
bool DeleteTree(const char* path, bool clearFlags);

// Deletes one item of a tree: a real folder with its contents, anything else
// (files, links, sockets) by unlinking it.
void DeleteTreeItem(const char* path, bool clearFlags) {
    // IsRealFolder, so a link to a folder is unlinked, not entered.
    if (IsRealFolder(path)) {
        DeleteTree(path, clearFlags);
        return;
    }
    // Flags are cleared before unlink, because an immutable or append-only file cannot be
    // unlinked.
    if (clearFlags) LFile::SetFileAttributeNormal(path);
    LFile::DeleteFile(path);
}

bool DeleteTree(const char* path, bool clearFlags) {
    if (path[0] == 0) return false;
    // The tree's own root may be a link: then the link goes, not its target.
    if (!IsRealFolder(path)) return false;
    // Entries whose paths do not fit are skipped; their folder stays, so the DeleteFolder below
    // fails.
    for (LFile::FolderIteratorAllFiles it(path); it.IsValid(); it.Next()) {
        // The all-files iterator yields "." and ".."; without this skip the walk would recurse
        // into the folder itself and its parent.
        if (it.IsDotFolder()) continue;
        char item[kLPathSize];
        if (EntryPath(it, item)) DeleteTreeItem(item, clearFlags);
    }
    // rmdir removes only an empty folder, so true means every item went.
    return LFile::DeleteFolder(path);
}

bool StatusOf(const char* path, struct stat& info, const char* operation) {
    // stat follows links, unlike LinkStatus; a failure is traced with the operation's message.
    if (stat(path, &info) == 0) return true;
    LTRACEUNIXERRORMSG(operation);
    return false;
}

uint64_t FreeBytes(const char* path) {
    char volume[kLPathSize];
    tlstrcpy(volume, path);
    struct statfs info;
    // When TestFolderExists rejects the path, the root volume is measured instead.
    const char* probe = LFile::TestFolderExists(volume) ? volume : "/";
    if (statfs(probe, &info) != 0) return 0;
    // Free blocks times block size: 1000 blocks of 4096 bytes give 4096000 bytes.
    return static_cast<uint64_t>(info.f_bfree) * static_cast<uint64_t>(info.f_bsize);
}

}  // namespace

// --- Tests and queries ---

bool LFile::TestFileExists(const char* path) {
    if (path[0] == 0) return false;
    if (access(path, F_OK) == 0) return true;
    LCFURL url;
    url.CreateFromFilePath(path);
    return url.TestFileExists();
}

bool LFile::TestFolderExists(const char* path) {
    if (path[0] == 0) return false;
    if (access(path, F_OK) == 0) return true;
    LCFURL url;
    url.CreateFromFolderPath(path);
    // access with F_OK accepts any existing item, file or folder; only the fallback asks for a
    // folder.
    return url.TestFolderExists();
}

bool LFile::IsFile(const char* path) {
    struct stat info;
    return StatusOf(path, info, "LFile::IsFile stat FAILED: ") && S_ISREG(info.st_mode);
}

bool LFile::IsFolder(const char* path) {
    struct stat info;
    return StatusOf(path, info, "LFile::IsFolder stat FAILED: ") && S_ISDIR(info.st_mode);
}

bool LFile::IsSameFile(const char* a, const char* b) {
    struct stat first;
    struct stat second;
    // Links are followed, so a link and its target count as the same item; both must be
    // examinable.
    if (stat(a, &first) != 0 || stat(b, &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool LFile::IsSameFolder(const char* a, const char* b) { return IsSameFile(a, b); }

bool LFile::IsSubFolder(const char* folder, const char* path) {
    char base[kLPathSize];
    // Walks up from path one parent at a time until it meets folder, base or an empty path. For
    // folder "/Users/joe" and path "/Users/joe/x/y", base is "/Users", and the third step,
    // "/Users/joe", matches.
    GetBaseFolderFromPath(base, path);
    char current[kLPathSize];
    tlstrcpy(current, path);
    for (;;) {
        if (IsSameFolder(current, folder)) return true;
        // Tested after the comparison, so base itself can still match folder.
        if (current[0] == 0 || tstrcmp(current, base) == 0) return false;
        char parent[kLPathSize];
        GetFolderFromPath(parent, current);
        // The root is its own parent.
        if (tstrcmp(parent, current) == 0) return false;
        tlstrcpy(current, parent);
    }
}

uint64_t LFile::GetFileSizeBytes64(const char* path) {
    // A missing path gives 0 before stat, and so does a stat failure.
    if (!TestFileExists(path)) return 0;
    struct stat info;
    if (!StatusOf(path, info, "LFile::GetFileSizeBytes64 stat FAILED: ")) return 0;
    return static_cast<uint64_t>(info.st_size);
}

uint64_t LFile::GetFileSizeBytes(const char* path) { return GetFileSizeBytes64(path); }

bool LFile::GetFileModifiedTime(time_t& time, const char* path) {
    struct stat info;
    if (!StatusOf(path, info, "LFile::GetFileModifiedTime stat FAILED: ")) return false;
    time = info.st_mtime;
    return true;
}

time_t LFile::GetFileModifiedTime(const char* path) {
    time_t time = 0;
    return GetFileModifiedTime(time, path) ? time : 0;
}

bool LFile::GetFileCreateTime(time_t& time, const char* path) {
    struct statx info;
    // stx_mask tells which fields the file system supplied; the birth time is used only when
    // STATX_BTIME is among them.
    if (statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_MTIME, &info) != 0) {
        LTRACEUNIXERRORMSG("LFile::GetFileCreateTime stat FAILED: ");
        return false;
    }
    time = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
    return true;
}

time_t LFile::GetFileCreateTime(const char* path) {
    time_t time = 0;
    return GetFileCreateTime(time, path) ? time : 0;
}

bool LFile::TestFileReadOnly(const char* path) { return TestFileExists(path) && access(path, W_OK) != 0; }

uint64_t LFile::GetDriveFreeSpace(const char* path) { return FreeBytes(path); }
uint64_t LFile::GetDriveFreeSpaceBytes(const char* path) { return FreeBytes(path); }
// Rounded down: 1572864 bytes give 1536 KB and 1 MB.
uint64_t LFile::GetDriveFreeSpaceKB64(const char* path) { return FreeBytes(path) / 1024; }
uint64_t LFile::GetDriveFreeSpaceMB64(const char* path) { return FreeBytes(path) / 1048576; }
uint32_t LFile::GetDriveFreeSpaceMB(const char* path) { return static_cast<uint32_t>(GetDriveFreeSpaceMB64(path)); }

// --- Flags and permissions ---

bool LFile::SetFileAttributeNormal(const char* path) {
    // O_NONBLOCK keeps opening a FIFO or device from waiting; O_NOFOLLOW makes a link fail to
    // open.
    ScopedDescriptor item(open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    // A link or an item that cannot be opened carries no flags we can change.
    if (item.get() < 0) return false;
    int flags = 0;
    if (ioctl(item.get(), FS_IOC_GETFLAGS, &flags) != 0) return true;  // the file system has no flags
    const int blocking = FS_IMMUTABLE_FL | FS_APPEND_FL;
    if ((flags & blocking) == 0) return true;
    // Other flags are written back unchanged; when neither blocking flag is set, nothing is
    // written.
    flags &= ~blocking;
    return ioctl(item.get(), FS_IOC_SETFLAGS, &flags) == 0;
}

void LFile::RemoveFileAttributeQuarantine(const char*) {}

bool LFile::SetFolderSecurityAllAccess(const char* path) {
    struct stat info;
    if (!LinkStatus(path, info) || S_ISLNK(info.st_mode)) return false;
    // A file gets 0600 plus its own user-execute bit: 0755 becomes 0700, and 0644 becomes 0600.
    if (!S_ISDIR(info.st_mode)) return chmod(path, 0600 | (info.st_mode & S_IXUSR)) == 0;
    // The folder is opened to the user before it is listed, so a folder the user could not read
    // can still be walked.
    bool done = chmod(path, 0700) == 0;
    for (FolderIteratorAllFiles it(path); it.IsValid(); it.Next()) {
        if (it.IsDotFolder()) continue;
        char item[kLPathSize];
        struct stat itemInfo;
        // An entry whose path does not fit, or that has vanished, marks a failure without stopping
        // the walk.
        if (!EntryPath(it, item) || !LinkStatus(item, itemInfo)) {
            done = false;
            continue;
        }
        if (S_ISLNK(itemInfo.st_mode)) continue;
        if (!SetFolderSecurityAllAccess(item)) done = false;
    }
    return done;
}

// --- Creating, deleting, copying and moving ---

bool LFile::CreateFolder(const char* path) { return mkdir(path, 0700) == 0; }

bool LFile::CreateFolderTree(const char* path) {
    char parent[kLPathSize];
    // With "/a" present and path "/a/b/c", parent "/a/b" is missing. The recursion finds "/a" and
    // makes "/a/b", and then "/a/b/c" is made.
    GetFolderFromPath(parent, path);
    // Another process making the same tree may make a parent between our
    // look and our own try; the parent is then just as ready.
    const bool parentReady = parent[0] == 0 || TestFolderExists(parent) ||
                             (tstrcmp(parent, path) != 0 && CreateFolderTree(parent)) || TestFolderExists(parent);
    // A path that equals its own parent, such as "/", stops the recursion, and mkdir on it then
    // fails.
    return parentReady && CreateFolder(path);
}

bool LFile::DeleteFile(const char* path) { return unlink(path) == 0; }

bool LFile::DeleteFile(const char* path, unsigned int) { return DeleteFile(path); }

bool LFile::DeleteFolder(const char* path) { return rmdir(path) == 0; }

bool LFile::DeleteFolderTree(const char* path) { return DeleteTree(path, false); }

bool LFile::DeleteFolderTreeAlways(const char* path) { return DeleteTree(path, true); }

bool LFile::DeleteFolderAndFiles(const char* path) {
    if (IsRealFolder(path)) {
        for (FolderIteratorAllFiles it(path); it.IsValid(); it.Next()) {
            if (it.IsDotFolder()) continue;
            char item[kLPathSize];
            // Sub-folders are neither entered nor removed, so a folder that holds one stays and
            // rmdir fails.
            if (EntryPath(it, item) && !IsRealFolder(item)) DeleteFile(item);
        }
    }
    return DeleteFolder(path);
}

bool LFile::MoveFile(const char* from, const char* to) {
    if (rename(from, to) == 0) return true;
    // EXDEV means from and to lie on different volumes, the only case that falls back to copy and
    // delete.
    if (errno != EXDEV) {
        LTRACEUNIXERRORMSG("LFile::MoveFile rename FAILED: ");
        return false;
    }
    return CopyFile(from, to) && DeleteFile(from);
}

bool LFile::MoveFile(const char* from, const char* to, unsigned int) { return MoveFile(from, to); }

bool LFile::CopyFile(const char* from, const char* to) {
    struct stat source;
    if (!LinkStatus(from, source)) return false;
    // Checked with lstat, so a link is copied as a link; folders, devices and sockets give false.
    if (S_ISLNK(source.st_mode)) return CopySymbolicLink(from, to);
    if (!S_ISREG(source.st_mode)) return false;
    return CopyRegularFile(from, to, source);
}

bool LFile::CopyFile(const char* from, const char* to, unsigned int) { return CopyFile(from, to); }

void LFile::CopyFolderFiles(const char* from, const char* to) {
    if (!IsRealFolder(from)) return;
    // An existing to is used as it is; otherwise the whole chain of folders is created.
    if (!IsFolder(to) && !CreateFolderTree(to)) return;
    for (FolderIteratorAllFiles it(from); it.IsValid(); it.Next()) {
        if (it.IsDotFolder()) continue;
        char item[kLPathSize];
        char target[kLPathSize];
        if (!EntryPath(it, item)) continue;
        MakeFilePath(target, to, it.GetFile());
        char targetName[kLPathSize];
        // A target cut to fit the buffer ends in another name and is skipped.
        if (tstrcmp(GetFileFromPath(targetName, target), it.GetFile()) != 0) continue;
        if (IsRealFolder(item)) {
            // A failure because the folder already exists does no harm; the recursion writes into
            // it.
            CreateFolder(target);
            CopyFolderFiles(item, target);
        } else {
            CopyFile(item, target);
        }
    }
}

// --- Descriptors and locks ---

void LFile::SetNonInheritable(int descriptor) {
    if (descriptor == -1) return;
    // The flags are read and then written, so the other descriptor flags survive.
    const int flags = fcntl(descriptor, F_GETFD);
    if (flags == -1) return;
    fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

bool LFile::TestFileShareWriteBlocked(const char* path) {
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    // A non-blocking exclusive flock fails with EWOULDBLOCK while another opener holds a lock.
    // errno is saved because close may change it, and a lock taken here goes with the close.
    const int locked = flock(descriptor, LOCK_EX | LOCK_NB);
    const int error = errno;
    close(descriptor);
    return locked != 0 && error == EWOULDBLOCK;
}

// --- Sizes, times and the working folder ---

bool LFile::GetFileLastWriteAndSize64(const char* path, long& time, unsigned long long& size) {
    time = static_cast<long>(GetFileModifiedTime(path));
    // A missing file gives size 0 and a failed stat gives time 0, so false covers both, and an
    // empty file as well.
    size = TestFileExists(path) ? GetFileSizeBytes64(path) : 0;
    return time != 0 && size != 0;
}

// getcwd returns null when the path needs more than 260 bytes.
char* LFile::GetCurrentDirectory(char* buffer) { return getcwd(buffer, kLPathSize); }

int LFile::SetCurrentDirectory(const char* path) { return chdir(path); }

int64_t LFile::GetFolderSizeBytes(const char* folder, bool recursive) {
    DIR* listing = opendir(folder);
    if (listing == nullptr) return 0;
    int64_t total = 0;
    // A '/' is added unless folder already ends in one: "/a" gives "/a/", and "/a/" stays.
    const std::string prefix = std::string(folder) + (folder[0] != 0 && folder[strlen(folder) - 1] == '/' ? "" : "/");
    while (const dirent* entry = readdir(listing)) {
        if (tstrcmp(entry->d_name, ".") == 0 || tstrcmp(entry->d_name, "..") == 0) continue;
        const std::string path = prefix + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // A link is never a folder here, so the walk stays in the tree.
            if (recursive) total += GetFolderSizeBytes(path.c_str(), true);
            continue;
        }
        struct stat target;
        // For non-folders stat follows links, so a link to a regular file adds its target's size;
        // sockets, devices and broken links add nothing.
        if (stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) total += static_cast<int64_t>(target.st_size);
    }
    closedir(listing);
    return total;
}
