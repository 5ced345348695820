/*
 * Judges who could change a path: IsProtectedPath walks from the path up to "/" through Parent,
 * with lstat at each step, and IsProtectedTree walks down through ListFolder and recursion. On
 * refusal each check fills the reason with Describe or DescribeErrno. DescribeErrno reads errno,
 * so it must come right after the call that failed.
 */
#include "platform/audioserver/control/protected_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace audioserver {

namespace {

bool IsTrustedOwner(uid_t owner)
{
    // Trusted means root or the effective user, not the real user.
    return owner == 0 || owner == geteuid();
}

} // namespace

std::string Describe(const std::string& path, const char* what)
{
    return path + ": " + what;
}

std::string DescribeErrno(const std::string& path, const char* action)
{
    return path + ": " + action + ": " + std::strerror(errno);
}

std::string Parent(const std::string& path)
{
    // "/a/b" gives "/a", "/a" gives "/" (slash at 0), and a name without a slash also gives "/".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

bool ListFolder(const std::string& path, std::vector<std::string>& names)
{
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return false;
    }
    // readdir returns null at the end or on an error, and both end the loop with true.
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return true;
}

bool IsProtectedPath(const std::string& path, std::string& reason)
{
    // The upward walk reaches "/" only by stripping slashes, so a relative path could never end
    // there.
    if (path.empty() || path[0] != '/') {
        reason = Describe(path, "not an absolute path");
        return false;
    }
    std::string current = path;
    bool first = true;
    for (;;) {
        struct stat info;
        // lstat, not stat, so a link at any step is seen instead of followed.
        if (lstat(current.c_str(), &info) != 0) {
            reason = DescribeErrno(current, "stat");
            return false;
        }
        if (S_ISLNK(info.st_mode)) {
            reason = Describe(current, "a symbolic link");
            return false;
        }
        if (!IsTrustedOwner(info.st_uid)) {
            reason = Describe(current, "owned by another user");
            return false;
        }
        // The path itself (first) must never be writable by group or others, even if it is sticky.
        const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        // Above the path a sticky folder of root keeps others from renaming
        // what lies in it.
        const bool stickyRoot = !first && info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
        if (othersWrite && !stickyRoot) {
            reason = Describe(current, "writable by others");
            return false;
        }
        if (current == "/") {
            return true;
        }
        // For "/opt/x/bin" the loop checks /opt/x/bin, /opt/x, /opt and then "/".
        current = Parent(current);
        first = false;
    }
}

bool IsProtectedTree(const std::string& path, std::string& reason)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) {
        reason = DescribeErrno(path, "stat");
        return false;
    }
    // With lstat a link is neither a folder nor a regular file, so links are refused here.
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
        reason = Describe(path, "neither a folder nor a regular file");
        return false;
    }
    if (!IsTrustedOwner(info.st_uid)) {
        reason = Describe(path, "owned by another user");
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = Describe(path, "writable by others");
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        return true;
    }
    std::vector<std::string> names;
    // The errno left by opendir is the one reported.
    if (!ListFolder(path, names)) {
        reason = DescribeErrno(path, "list");
        return false;
    }
    for (const std::string& name : names) {
        // The first entry that fails stops the walk and keeps its reason.
        if (!IsProtectedTree(path + "/" + name, reason)) {
            return false;
        }
    }
    return true;
}

} // namespace audioserver
