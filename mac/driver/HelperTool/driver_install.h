#pragma once
// Installing the driver bundle as root, without a shell: the genuine bundle
// of the installed application is checked, copied beside the installed one
// and renamed into place, so a copy that fails leaves the old driver as it
// was. Every failure comes back with its reason.

#include <string>

// The path and each folder above it belong to root (or to this process's
// user) and no one else can write to them; a root-owned folder with the
// sticky bit (such as /tmp) may stand above it. False with the reason else.
bool LVADIsProtectedPath(const std::string& path, std::string& reason);

// Everything in the tree is a folder or a regular file owned like the tree's
// top and writable by no group or other user; a link, device or pipe
// anywhere refuses the tree.
bool LVADIsProtectedTree(const std::string& path, std::string& reason);

// Copies the bundle at source into folder under name: first into a new
// private folder inside folder, then swapped with the installed bundle in
// one rename. The folder is created (mode 755) when missing and must be
// protected; the copies get modes without group or other write.
bool LVADReplaceBundle(const std::string& source, const std::string& folder, const std::string& name,
                       std::string& reason);

// Removes a file or a folder tree without following a link anywhere, in the
// path or in the tree; true when nothing is left at the path.
bool LVADRemovePath(const std::string& path);

// Creates the folder (mode 755) when missing; true when it is protected.
bool LVADEnsureProtectedFolder(const std::string& folder, std::string& reason);

// Removes the file or tree at the path as LVADRemovePath does, only from a
// protected folder; false with the reason else.
bool LVADRemoveProtected(const std::string& path, std::string& reason);
