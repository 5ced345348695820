/*
 * Copies the running application's bundle directory into the applications folder, replacing any
 * earlier copy in one step. LBundleCopyReplacing builds the copy in a fresh hidden temporary
 * directory beside the target, using CopyContents, CopyEntry and CopyRegularFile recursively over
 * the tree. It then either renames the copy into place or swaps it with the existing target
 * through renameat2's exchange, and removes the old copy the swap left at the temporary name.
 * Directories are made 0700 and opened to 0755 only after their contents are copied. A failure at
 * any point removes the temporary tree and gives false.
 */
#include "library/online/install/bundle_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/online/install/applications_folder.h"
#include "library/system/files/file.h"
#include "platform/cf/bundle.h"

namespace {

// The group's and others' write bits, cleared from every copied file.
constexpr mode_t kNoSharedWrite = 022;

bool CopyTree(const std::string& from, const std::string& to);

bool CopyRegularFile(const std::string& from, const std::string& to, mode_t mode) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL fails when anything, a symbolic link included, already exists at to.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0755);
    if (out < 0) {
        close(in);
        return false;
    }
    bool copied = true;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(in, chunk, sizeof chunk);
        // An interrupted read is retried; other errors end the copy as failed.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) copied = false;
        if (got <= 0) break;
        // Loops over short writes until the whole chunk is out.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, chunk + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                copied = false;
                break;
            }
            done += put;
        }
        if (!copied) break;
    }
    close(in);
    // Runs even after a failed copy. mode & 0777 & ~022 turns 04775 into 0755, dropping the set-id
    // bits and shared write.
    copied = fchmod(out, mode & 0777 & ~kNoSharedWrite) == 0 && copied;
    return close(out) == 0 && copied;
}

bool CopyEntry(const std::string& from, const std::string& to) {
    struct stat status {};
    // lstat, so a symbolic link is copied as a link and not followed.
    if (lstat(from.c_str(), &status) != 0) return false;
    if (S_ISDIR(status.st_mode)) return CopyTree(from, to);
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        // The link's target is cut at 4095 bytes and terminated.
        const ssize_t length = readlink(from.c_str(), target, sizeof target - 1);
        if (length < 0) return false;
        target[length] = 0;
        return symlink(target, to.c_str()) == 0;
    }
    if (S_ISREG(status.st_mode)) return CopyRegularFile(from, to, status.st_mode);
    // Devices, sockets and pipes are no part of a bundle.
    return true;
}

// Into the folder to, which exists and only this user can enter.
bool CopyContents(const std::string& from, const std::string& to) {
    DIR* folder = opendir(from.c_str());
    if (folder == nullptr) return false;
    bool copied = true;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (!CopyEntry(from + "/" + entry->d_name, to + "/" + entry->d_name)) {
            copied = false;
            break;
        }
    }
    closedir(folder);
    // Runs even when copying failed; the directory becomes 0755 only after its contents are in
    // place.
    return chmod(to.c_str(), 0755) == 0 && copied;
}

bool CopyTree(const std::string& from, const std::string& to) {
    // mkdir fails when to already exists.
    return mkdir(to.c_str(), 0700) == 0 && CopyContents(from, to);
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool Exchange(const std::string& a, const std::string& b) {
    // Both paths must exist; they trade places in one step.
    return syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

bool LBundleCopyReplacing(const char* source, const char* target) {
    // Both paths must be absolute.
    if (source == nullptr || target == nullptr || source[0] != '/' || target[0] != '/') return false;
    struct stat status {};
    if (stat(source, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    const std::string targetPath = target;
    const size_t slash = targetPath.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : targetPath.substr(0, slash);
    // For "/apps/Tool.app", this gives "/apps/.Tool.app.new-XXXXXX"; mkdtemp fills the X's in
    // place and creates the directory.
    std::string temporary = parent + "/." + targetPath.substr(slash + 1) + ".new-XXXXXX";
    if (mkdtemp(temporary.data()) == nullptr) return false;
    if (!CopyContents(source, temporary)) {
        RemoveTree(temporary);
        return false;
    }
    struct stat existing {};
    if (lstat(target, &existing) != 0) {
        // Without an existing target, a plain rename puts the copy in place.
        if (rename(temporary.c_str(), target) == 0) return true;
        RemoveTree(temporary);
        return false;
    }
    // The old copy now sits at the temporary name and goes with it.
    if (!Exchange(temporary, targetPath)) {
        RemoveTree(temporary);
        return false;
    }
    // The result stays true even if removing the old copy fails.
    RemoveTree(temporary);
    return true;
}

int LInstallCopyOwnBundleToApplications() {
    const platform::cf::Bundle* bundle = platform::cf::Bundle::Main();
    if (bundle == nullptr) return 1;
    const std::string source = bundle->BundlePath();
    const size_t slash = source.rfind('/');
    // The bundle path needs a slash and a ".app" ending with at least one character before it.
    if (slash == std::string::npos || source.size() < 5 || source.compare(source.size() - 4, 4, ".app") != 0) return 1;
    char applications[260];
    LInstallGetApplicationsFolder(applications);
    // Anything but an absolute folder fails with 1.
    if (applications[0] != '/') return 1;
    // substr(slash) keeps the leading '/': "/x/Tool.app" becomes the folder plus "/Tool.app".
    const std::string target = std::string(applications) + source.substr(slash);
    return LBundleCopyReplacing(source.c_str(), target.c_str()) ? 0 : 1;
}
