/*
 * Finds a program's path the way a shell does. An absolute name is taken as it is, a name holding
 * a '/' is checked where it stands, and a bare name is looked for in each $PATH folder in turn.
 */
#include "library/system/process/unix_executable_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "library/foundation/string_helpers.h"

namespace {

constexpr size_t kPathSize = 260;

bool IsExecutableFile(const char* path) {
    struct stat status {};
    // stat follows links, so a link to an executable regular file counts; a folder never does,
    // even when it can be searched.
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    return access(path, X_OK) == 0;
}

// folder + '/' + name into out; false when it does not fit.
bool JoinFolderAndName(char* out, const char* folder, size_t folderLength, const char* name) {
    if (folderLength == 0) {
        // An empty PATH entry is the current folder: in "/usr/bin::/bin" the middle entry tries
        // "./name".
        folder = ".";
        folderLength = 1;
    }
    const size_t nameLength = strlen(name);
    // ">=" leaves room for the zero: a 250-byte folder plus '/' plus a 9-byte name makes 260 and
    // is refused.
    if (folderLength + 1 + nameLength >= kPathSize) return false;
    memcpy(out, folder, folderLength);
    out[folderLength] = '/';
    memcpy(out + folderLength + 1, name, nameLength + 1);
    return true;
}

}  // namespace

void LUnixExecutableGetAbsolutePath(char* out, const char* name) {
    out[0] = 0;
    if (name[0] == 0) return;
    if (name[0] == '/') {
        if (strlen(name) < kPathSize) tlstrcpy(out, name);
        return;
    }
    if (strchr(name, '/') != nullptr) {
        if (strlen(name) < kPathSize && IsExecutableFile(name)) tlstrcpy(out, name);
        return;
    }
    const char* path = getenv("PATH");
    if (path == nullptr) return;
    for (const char* entry = path;;) {
        const char* colon = strchr(entry, ':');
        // The last entry has no colon after it and runs to the end of the string.
        const size_t length = colon != nullptr ? size_t(colon - entry) : strlen(entry);
        char candidate[kPathSize];
        if (JoinFolderAndName(candidate, entry, length, name) && IsExecutableFile(candidate)) {
            tlstrcpy(out, candidate);
            return;
        }
        if (colon == nullptr) return;
        entry = colon + 1;
    }
}
