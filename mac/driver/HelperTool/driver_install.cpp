/*
 * Copies, checks and removes files for the root helper with plain system calls, and refuses to
 * follow a link wherever it walks a path. LVADReplaceBundle copies the new bundle into a private
 * staging folder beside the target with CopyTree and flushes it. It then exchanges or renames the
 * copy into place and removes the staging folder through LVADRemovePath. Removal opens each folder
 * of the path without following links, then deletes the tree through descriptors with RemoveAt, up
 * to a fixed depth. Each failing step writes the path and the failed call into reason.
 */
#include "mac/driver/HelperTool/driver_install.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/audioserver/control/protected_path.h"

using audioserver::Describe;
using audioserver::DescribeErrno;
using audioserver::ListFolder;
using audioserver::Parent;

namespace {

// O_EXCL makes creation fail if anything, a link included, already sits at to, and O_NOFOLLOW
// refuses a link at from. Reads take 64 KiB at a time, a short write resumes where it stopped, and
// EINTR retries the call.
bool CopyFileContents(const std::string& from, const std::string& to, mode_t mode, std::string& reason) {
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        reason = DescribeErrno(from, "open");
        return false;
    }
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
        reason = DescribeErrno(to, "create");
        close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            reason = DescribeErrno(from, "read");
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                reason = DescribeErrno(to, "write");
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    // The mode asked for, whatever the umask took away.
    if (ok && fchmod(out, mode) != 0) {
        reason = DescribeErrno(to, "chmod");
        ok = false;
    }
    // The data reaches the disk before the file can be renamed into place.
    if (ok && fsync(out) != 0) {
        reason = DescribeErrno(to, "fsync");
        ok = false;
    }
    // A failing close still counts, but a reason set earlier is kept.
    if (close(out) != 0 && ok) {
        reason = DescribeErrno(to, "close");
        ok = false;
    }
    close(in);
    return ok;
}

// Copies the tree at from into the new path to.
bool CopyTree(const std::string& from, const std::string& to, std::string& reason) {
    struct stat info;
    // lstat does not follow a link, so a link at from reaches the refusal below.
    if (lstat(from.c_str(), &info) != 0) {
        reason = DescribeErrno(from, "stat");
        return false;
    }
    // Group and other write and the setuid, setgid and sticky bits are dropped: 0775 becomes 0755,
    // and so does 04755.
    const mode_t mode = info.st_mode & 0755;
    if (S_ISREG(info.st_mode)) return CopyFileContents(from, to, mode, reason);
    if (!S_ISDIR(info.st_mode)) {
        reason = Describe(from, "neither a folder nor a regular file");
        return false;
    }
    // The new folder starts at 0700, so no other user can enter it while it is filled; its own
    // mode is set after its children.
    if (mkdir(to.c_str(), 0700) != 0) {
        reason = DescribeErrno(to, "mkdir");
        return false;
    }
    std::vector<std::string> names;
    if (!ListFolder(from, names)) {
        reason = DescribeErrno(from, "list");
        return false;
    }
    for (const std::string& name : names) {
        if (!CopyTree(from + "/" + name, to + "/" + name, reason)) return false;
    }
    // 0700 stays set so the owner can always enter and later remove the folder: a source of 0555
    // gives 0755.
    if (chmod(to.c_str(), mode | 0700) != 0) {
        reason = DescribeErrno(to, "chmod");
        return false;
    }
    return true;
}

// Flushes the folder's entries so that a create or rename inside it lasts; false when the folder
// cannot be opened or flushed.
bool SyncFolder(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Missing ancestors are created first by recursion, then this folder. EEXIST is accepted in case
// another creator got there first, and chmod sets 0755 whatever the umask removed. A link where
// the folder should be fails the S_ISDIR test, because lstat does not follow it.
bool EnsureFolder(const std::string& folder, std::string& reason) {
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reason = DescribeErrno(folder, "stat");
            return false;
        }
        if (!EnsureFolder(Parent(folder), reason)) return false;
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            reason = DescribeErrno(folder, "mkdir");
            return false;
        }
        if (chmod(folder.c_str(), 0755) != 0) {
            reason = DescribeErrno(folder, "chmod");
            return false;
        }
        return true;
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = Describe(folder, "not a folder");
        return false;
    }
    return true;
}

// Opens the folder at the absolute path one step at a time, refusing a link
// at any step; -1 when that fails.
int OpenFolderWithoutLinks(const std::string& path) {
    // The walk always starts at "/" and reads the path from index 1, so the path is taken as
    // absolute. Example: "/a//b/." opens a, skips the empty name and ".", then opens b.
    int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t start = 1;
    while (fd >= 0 && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        // ".." is refused outright, so the walk never climbs back above a folder it has opened.
        const int next = name == ".." ? -1 : openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Each step closes the folder it came from; on failure fd becomes -1 and the loop ends.
        close(fd);
        fd = next;
    }
    return fd;
}

// Deeper than any bundle: a tree beyond it is not taken apart.
constexpr int kMaxRemoveDepth = 64;

// Removes the entry of the open folder and, for a folder, everything in it,
// by descriptor: a link is removed itself, never followed, even when it
// replaces a folder while this runs.
bool RemoveAt(int folder, const std::string& name, int depth) {
    struct stat info;
    // An entry that is already gone counts as removed.
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
    // A tree deeper than the limit is left in place and reported as a failure.
    if (depth >= kMaxRemoveDepth) return false;
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // No longer a folder: whatever took its place goes, unfollowed.
        return (errno == ELOOP || errno == ENOTDIR) && unlinkat(folder, name.c_str(), 0) == 0;
    }
    // fdopendir takes over fd, so the closedir below is what closes it.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    // All names are read before anything is removed, so the listing is not changed while it is
    // read.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    bool removed = true;
    // The child call comes first in the expression, so each child is still tried after another has
    // failed.
    for (const std::string& child : names) removed = RemoveAt(dirfd(dir), child, depth + 1) && removed;
    closedir(dir);
    // The folder itself is removed only when all of its children went.
    return removed && unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

bool LVADIsProtectedPath(const std::string& path, std::string& reason) {
    return audioserver::IsProtectedPath(path, reason);
}

bool LVADIsProtectedTree(const std::string& path, std::string& reason) {
    return audioserver::IsProtectedTree(path, reason);
}

bool LVADRemovePath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The path must be absolute and must not end in a slash: "/" and "/a/" are refused, while
    // "/a/b" opens the parent of "/a/b" without following links and removes "b" in it.
    if (path.empty() || path[0] != '/' || slash == path.size() - 1) return false;
    const int parent = OpenFolderWithoutLinks(Parent(path));
    if (parent < 0) return false;
    const bool removed = RemoveAt(parent, path.substr(slash + 1), 0);
    close(parent);
    return removed;
}

// Creation comes first, so a folder that was missing is made and then checked like one that
// existed.
bool LVADEnsureProtectedFolder(const std::string& folder, std::string& reason) {
    return EnsureFolder(folder, reason) && LVADIsProtectedPath(folder, reason);
}

bool LVADRemoveProtected(const std::string& path, std::string& reason) {
    // Only the folders above are checked; the entry itself is removed without being followed.
    if (!LVADIsProtectedPath(Parent(path), reason)) return false;
    if (LVADRemovePath(path)) return true;
    reason = DescribeErrno(path, "remove");
    return false;
}

bool LVADReplaceBundle(const std::string& source, const std::string& folder, const std::string& name,
                       std::string& reason) {
    if (!LVADEnsureProtectedFolder(folder, reason)) return false;

    // Example: folder "/f" and name "d" give "/f/.d.XXXXXX". mkdtemp writes the folder it creates
    // into its argument, hence the writable buffer, and creates it with mode 0700.
    std::string pattern = folder + "/." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) == nullptr) {
        reason = DescribeErrno(folder, "mkdtemp");
        return false;
    }
    const std::string staging = buffer.data();
    const std::string copy = staging + "/" + name;
    const std::string target = folder + "/" + name;
    // The copy goes one level down in the staging folder, inside the target folder, so both the
    // exchange and the rename stay within that folder.
    bool ok = CopyTree(source, copy, reason) && SyncFolder(staging);
    if (ok) {
        struct stat info;
        // lstat means that anything already at the target, a link included, is exchanged rather
        // than renamed over.
        if (lstat(target.c_str(), &info) == 0) {
            // The new bundle and the old one change places at once; the old
            // one then leaves with the staging folder.
            if (renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
                reason = DescribeErrno(target, "exchange");
                ok = false;
            }
        } else if (rename(copy.c_str(), target.c_str()) != 0) {
            reason = DescribeErrno(target, "rename");
            ok = false;
        }
    }
    // The comma expression records the reason and yields false.
    if (ok) ok = SyncFolder(folder) || (reason = DescribeErrno(folder, "fsync"), false);
    // The staging folder is removed after success and failure alike; after an exchange it holds
    // the old bundle. Its result does not change ok.
    LVADRemovePath(staging);
    return ok;
}
