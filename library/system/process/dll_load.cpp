#include "library/system/process/dll_load.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "library/foundation/debug.h"

namespace {

// Owned by this user or by the system, and writable by nobody else.
bool IsWritableOnlyByOwner(const struct stat& status) {
    if (status.st_uid != getuid() && status.st_uid != 0) return false;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsTrustedFolderOf(const char* path) {
    char folder[PATH_MAX];
    if (strlen(path) >= sizeof folder) return false;
    strcpy(folder, path);
    char* slash = strrchr(folder, '/');
    if (slash == nullptr) return false;
    slash[slash == folder ? 1 : 0] = 0;  // the root keeps its slash
    struct stat status {};
    return stat(folder, &status) == 0 && S_ISDIR(status.st_mode) && IsWritableOnlyByOwner(status);
}

// The folder of the path as given, and the file the loader would open (links
// resolved) with its folder: none of them may be open to others.
bool IsTrustedLibrary(const char* path) {
    if (path[0] != '/' || !IsTrustedFolderOf(path)) return false;
    char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr) return false;
    struct stat file {};
    if (stat(resolved, &file) != 0 || !S_ISREG(file.st_mode) || !IsWritableOnlyByOwner(file)) return false;
    return IsTrustedFolderOf(resolved);
}

}  // namespace

void* LDLLLoad(const char* path) {
    if (access(path, F_OK) != 0) return nullptr;
    if (!IsTrustedLibrary(path)) {
        LTRACEUNIXERRORMSG("LDLLLoad, refused a library others can write: ");
        return nullptr;
    }
    return dlopen(path, RTLD_LAZY | RTLD_LOCAL);
}

void* LDLLLoadPath(const char* path) { return LDLLLoad(path); }

bool LDLLHandleIsValid(void* handle) { return handle != nullptr; }
