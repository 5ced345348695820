/*
 * Turns a drive's free space into a warning with a falling threshold kept in user settings.
 * LMountPointOf names the drive in the warning by climbing from the path to the top folder on the
 * same device.
 */
#include "mac/mainwindow/disk_space_warning.h"

#include <sys/stat.h>

#include <cstdio>

#include "library/system/settings/user_settings.h"

namespace {

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // Both "/a" and a path with no slash have "/" as parent.
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::string LMountPointOf(const char* path) {
    // A relative path cannot be climbed, so it counts as being on the root.
    if (path == nullptr || path[0] != '/') return "/";
    std::string current = path;
    while (current.size() > 1 && current.back() == '/') current.pop_back();
    struct stat info {};
    // Climbs to the nearest folder that exists; "/x/y/z" with only "/x" existing stops at "/x".
    while (stat(current.c_str(), &info) != 0) {
        if (current == "/") return "/";
        current = Parent(current);
    }
    // Up while the parent lies on the same device.
    while (current != "/") {
        const std::string parent = Parent(current);
        struct stat above {};
        if (stat(parent.c_str(), &above) != 0 || above.st_dev != info.st_dev) break;
        current = parent;
    }
    return current;
}

LDiskSpaceCheck LDiskSpaceCheckFreeMB(const char* path, uint64_t freeMB) {
    const int stored = LUserSettingGetInt("Settings", "SpaceWarningThreshold", 1000);
    // A negative stored threshold turns warnings off.
    if (stored < 0 || freeMB >= uint64_t(stored)) return {};
    LDiskSpaceCheck result;
    result.enough = false;
    char text[600];
    std::snprintf(text, sizeof text,
                  "There is only %llu MB of space remaining on the drive at '%s'. Empty the Trash or remove files "
                  "you no longer need to create more space.",
                  static_cast<unsigned long long>(freeMB), LMountPointOf(path).c_str());
    result.text = text;
    int next = 1000;
    while (next > 0 && uint64_t(next) >= freeMB) next /= 2;
    LUserSettingSetInt("Settings", "SpaceWarningThreshold", next);
    return result;
}
