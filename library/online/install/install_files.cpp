/*
 * Copies the bundle's install folder into the shared data folder, recursing into subfolders. Each
 * regular file goes through CopyFile, which reads it whole and writes it with LUserToolsWriteFile,
 * dropping group and world write from its mode. A target that already exists is replaced only when
 * LInstallIsNormalOverwrite finds its path, relative to root, in the files table with blocking 0
 * and overwrite set. Every other existing file is left untouched.
 */
#include "library/online/install/install_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "library/online/launch/user_tools.h"

namespace {

// A null folder matches the name directly below root; otherwise the relative path must be folder,
// then '/', then name.
struct InstallFile {
    const char* folder;
    const char* name;
    int blocking;
    bool overwrite;
};

const InstallFile files[] = {
    {nullptr, "restaurant.zpn", 0, true},         {nullptr, "foyer.zpn", 0, true},
    {nullptr, "gym.zpn", 0, true},                {nullptr, "retail.zpn", 0, true},
    {nullptr, "bassboost_default.zpn", 0, true},  {nullptr, "bassboost_high.zpn", 0, true},
    {nullptr, "bassboost_veryhigh.zpn", 0, true}, {nullptr, "vocal.wav", 0, true},
    {nullptr, "voice.wav", 0, true},
};

// No group or world write on anything installed.
constexpr mode_t kNoSharedWrite = 022;

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool CopyFile(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat status {};
    fstat(in, &status);
    // Keeps the permission bits only, so 0775 becomes 0755 and 0666 becomes 0644.
    const mode_t mode = (status.st_mode & 0777) & ~kNoSharedWrite;
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(in, chunk, sizeof chunk);
        // A read cut short by a signal is retried instead of ending the copy early.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(chunk, size_t(got));
    }
    close(in);
    return LUserToolsWriteFile(to, text, mode);
}

}  // namespace

bool LInstallIsNormalOverwrite(const char* relativePath) {
    for (const InstallFile& row : files) {
        const char* rest = relativePath;
        if (row.folder != nullptr) {
            const size_t length = std::strlen(row.folder);
            // The character after the prefix must be '/', so folder "a" does not match "ab/x".
            if (std::strncmp(relativePath, row.folder, length) != 0 || relativePath[length] != '/') continue;
            rest = relativePath + length + 1;
        }
        if (std::strcmp(rest, row.name) != 0) continue;
        return row.blocking == 0 && row.overwrite;
    }
    return false;
}

void LInstallCopyFolderFiles(const char* root, const char* from, const char* to) {
    if (!IsFolder(from)) return;
    if (!IsFolder(to)) {
        if (!LUserToolsMakeFolders(to)) return;
        chmod(to, 0755);
    }
    DIR* folder = opendir(from);
    if (folder == nullptr) return;
    const size_t rootLength = std::strlen(root);
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const std::string source = std::string(from) + "/" + entry->d_name;
        const std::string target = std::string(to) + "/" + entry->d_name;
        struct stat status {};
        // lstat does not follow a symbolic link, so a link fails both the S_ISDIR and S_ISREG
        // tests and is skipped.
        if (lstat(source.c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            if (mkdir(target.c_str(), 0755) != 0 && errno != EEXIST) continue;
            LInstallCopyFolderFiles(root, source.c_str(), target.c_str());
            continue;
        }
        if (!S_ISREG(status.st_mode)) continue;
        struct stat existing {};
        if (lstat(target.c_str(), &existing) == 0) {
            // Gives the path below root: root "/r" and source "/r/gym.zpn" give "gym.zpn" once the
            // slashes are skipped.
            const char* relative = source.c_str() + std::min(rootLength, source.size());
            while (*relative == '/') ++relative;
            if (!LInstallIsNormalOverwrite(relative)) continue;
        }
        CopyFile(source, target);
    }
    closedir(folder);
}
