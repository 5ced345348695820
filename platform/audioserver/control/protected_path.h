#pragma once
// Whether what a root process runs or installs lies where only root (or the
// process's own user) can change it: a file or folder that anyone else could
// replace, or whose folder anyone else could rename, is not protected.

#include <string>
#include <vector>

namespace audioserver {

// The path and each folder above it belong to root (or to this process's
// user) and no one else can write to them; a root-owned folder with the
// sticky bit (such as /tmp) may stand above it. No step may be a link. False
// with the reason else.
bool IsProtectedPath(const std::string& path, std::string& reason);

// Everything in the tree is a folder or a regular file owned like the tree's
// top and writable by no group or other user; a link, device or pipe
// anywhere refuses the tree.
bool IsProtectedTree(const std::string& path, std::string& reason);

// The reasons these checks give: "path: what", and "path: action: error".
std::string Describe(const std::string& path, const char* what);
std::string DescribeErrno(const std::string& path, const char* action);

// The folder holding the path ("/" for a top-level name).
std::string Parent(const std::string& path);

// Sub-folders and files of a folder, without "." and "..".
bool ListFolder(const std::string& path, std::vector<std::string>& names);

} // namespace audioserver
