/*
 * Checks with lstat, which does not follow links, that path is a folder owned by the effective
 * user, creating it when absent and setting mode 0700 when it differs.
 */
#include "library/system/files/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "library/system/files/file.h"

bool LFileMakePrivateFolder(const char* path) {
    struct stat status {};
    if (lstat(path, &status) != 0) {
        if (!LFile::CreateFolder(path)) return false;
        if (lstat(path, &status) != 0) return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return false;
    return (status.st_mode & 0777) == 0700 || chmod(path, 0700) == 0;
}
