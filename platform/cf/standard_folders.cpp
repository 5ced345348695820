/*
 * Resolves the user's standard folders from XDG environment variables, the user-dirs.dirs file and
 * the password database, creating most of them on demand. Environment paths count only when
 * absolute and are trimmed of trailing slashes, and HomeFolder underlies every fallback. Created
 * makes missing levels and turns failure into an empty path. The runtime folder goes through
 * PrivateFolder, which also demands ownership and closed permissions. Nothing is cached.
 */
#include "platform/cf/standard_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform::cf {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// An environment value that names an absolute path; XDG says to ignore others.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    std::string path(value);
    // Trailing slashes go but the root stays: "/home/u//" becomes "/home/u", and "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no value to report, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    // A relative or missing home directory in the database counts as none.
    if (found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

// $NAME when it is absolute, else the home folder joined with fallback.
std::string BaseFolder(const char* name, const char* fallback)
{
    std::string path = AbsoluteFromEnvironment(name);
    if (!path.empty())
        return path;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + fallback;
}

// Makes every missing level of the path with the given mode.
bool MakeFolders(const std::string& path, mode_t mode)
{
    if (path.empty() || path[0] != '/')
        return false;
    // Each prefix ending before a '/' is made in turn, then the whole path: "/a/b" tries "/a" and
    // then "/a/b". Searching from index 1 skips the root, and the last round takes substr(0,
    // npos), the full path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        // EEXIST is accepted at every level, even for a file; a file in the middle makes the next
        // mkdir fail, and one at the end is caught by the stat below.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Created(const std::string& path)
{
    return MakeFolders(path, kPrivateFolderMode) ? path : std::string();
}

// One value of user-dirs.dirs: "$HOME/Music" or "/abs/path", with backslash
// escapes; empty for anything else.
std::string ParseUserDirValue(const std::string& raw, const std::string& home)
{
    size_t open = raw.find('"');
    if (open == std::string::npos)
        return {};
    std::string value;
    size_t i = open + 1;
    // A backslash makes the next character literal, so \" stays in the value; a backslash at the
    // very end is kept as is. Without a closing quote the value is refused.
    for (; i < raw.size() && raw[i] != '"'; ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size())
            ++i;
        value += raw[i];
    }
    if (i >= raw.size())
        return {};
    if (value == "$HOME")
        return home;
    // substr(5) keeps the slash: "$HOME/Music" with home "/home/u" gives "/home/u/Music". "$HOMEX"
    // or a relative value is refused.
    if (value.rfind("$HOME/", 0) == 0)
        value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
        return {};
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    return value;
}

// The folder named in the user's user-dirs.dirs, else home/fallback.
std::string UserDir(const char* key, const char* fallback)
{
    std::string home = HomeFolder();
    if (home.empty())
        return {};
    std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
    // A missing or unreadable file yields no lines, so the fallback is used.
    std::ifstream file(config + "/user-dirs.dirs");
    std::string prefix = std::string(key) + "=";
    for (std::string line; std::getline(file, line);) {
        size_t start = line.find_first_not_of(" \t");
        // Leading spaces and tabs are skipped, and the key must be followed directly by '='. A
        // line whose value is refused does not stop the search; the first usable line wins.
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string path = ParseUserDirValue(line.substr(start + prefix.size()), home);
        if (!path.empty())
            return path;
    }
    return home + "/" + fallback;
}

// A folder only this user can enter: a real folder, ours, closed to others.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return false;
    // lstat does not follow links, so a link to a folder fails S_ISDIR. 077 covers every group and
    // other permission bit.
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// Makes the folder 0700 when missing and accepts it only when it is private.
std::string PrivateFolder(const std::string& path)
{
    // Only the last level is made; an existing entry is accepted only when IsPrivateFolder
    // approves it, whoever made it.
    if (mkdir(path.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(path) ? path : std::string();
}

std::string RuntimeFolder()
{
    std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    // The runtime base itself must be private before a subfolder is used. Otherwise, or when the
    // subfolder fails, the per-user temp folder is tried, e.g. "/tmp/zephon-1000" for uid 1000.
    if (!runtime.empty() && IsPrivateFolder(runtime)) {
        std::string path = PrivateFolder(runtime + "/zephon");
        if (!path.empty())
            return path;
    }
    std::string temp = AbsoluteFromEnvironment("TMPDIR");
    if (temp.empty())
        temp = "/tmp";
    return PrivateFolder(temp + "/zephon-" + std::to_string(getuid()));
}

} // namespace

std::string FindStandardFolder(StandardFolder folder)
{
    switch (folder) {
    case StandardFolder::Home:
        return HomeFolder();
    case StandardFolder::ApplicationSupport:
        // An empty base gives an empty result, since MakeFolders refuses an empty or relative
        // path.
        return Created(BaseFolder("XDG_DATA_HOME", ".local/share"));
    case StandardFolder::Caches: {
        std::string base = BaseFolder("XDG_CACHE_HOME", ".cache");
        // The base is tested first because base plus "/Zephon" would never be empty.
        return base.empty() ? base : Created(base + "/Zephon");
    }
    case StandardFolder::Preferences: {
        std::string base = BaseFolder("XDG_CONFIG_HOME", ".config");
        return base.empty() ? base : Created(base + "/zephon");
    }
    case StandardFolder::Documents:
        return Created(UserDir("XDG_DOCUMENTS_DIR", "Documents"));
    case StandardFolder::Downloads:
        return Created(UserDir("XDG_DOWNLOAD_DIR", "Downloads"));
    case StandardFolder::Music:
        return Created(UserDir("XDG_MUSIC_DIR", "Music"));
    case StandardFolder::Desktop:
        return Created(UserDir("XDG_DESKTOP_DIR", "Desktop"));
    case StandardFolder::UserApplications: {
        std::string home = HomeFolder();
        return home.empty() ? home : home + "/Applications";
    }
    case StandardFolder::LocalApplications:
        return "/opt";
    case StandardFolder::Runtime:
        return RuntimeFolder();
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::string GetInstallRoot()
{
    std::string root = AbsoluteFromEnvironment(kInstallRootVariable);
    // Trailing slashes are already gone, so "/" and "//" both mean the system root and give "".
    return root == "/" ? std::string() : root;
}

} // namespace platform::cf
