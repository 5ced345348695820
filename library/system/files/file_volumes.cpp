// Volumes and drives from the kernel's mount table, and queries of single
// files: flags, the time a file arrived, share locks and error tests.

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/files/standard_folders.h"
#include "library/system/text_encodings.h"

namespace {

// Reads volume facts for a path from /proc/self/mountinfo and sysfs. FindMount picks the mount
// entry holding a path. Locality comes from the file system type. Removable and internal flags
// come from the disk's sysfs folder. The LFile volume queries are built on LGetNSURLResourceValue,
// and a path whose mount cannot be found counts as local and not removable. Single-file tests use
// ioctl flags and a trial flock, and the error tests read errno from the last failed call.
struct Mount {
    unsigned int major = 0;
    unsigned int minor = 0;
    std::string point;
    std::string options;
    std::string type;
    std::string source;
};

// The table writes spaces and the like as octal escapes ("\040").
std::string Unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs a backslash and three octal digits, so "My\040Disk" becomes "My Disk". Any other
        // backslash is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                plain += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

std::vector<Mount> ReadMounts() {
    std::vector<Mount> mounts;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options, field;
        // Field order: mount id, parent id, major:minor, root, mount point, per-mount options.
        // Lines with fewer fields are skipped.
        if (!(fields >> id >> parent >> device >> root >> point >> options)) continue;
        // Optional fields run up to a lone "-".
        while (fields >> field && field != "-") {
        }
        Mount mount;
        // The file system type and source follow the "-" separator. A line that ends early is
        // dropped.
        if (!(fields >> mount.type >> mount.source)) continue;
        if (sscanf(device.c_str(), "%u:%u", &mount.major, &mount.minor) != 2) continue;
        mount.point = Unescape(point);
        mount.source = Unescape(mount.source);
        mount.options = options;
        mounts.push_back(mount);
    }
    return mounts;
}

bool Below(const std::string& path, const std::string& point) {
    if (point == "/") return true;
    // Requires a component boundary: "/media/usb" holds "/media/usb/a" but not "/media/usb2".
    return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

// The mount that holds path: the deepest mount point above it, preferring
// those of the path's own device.
bool FindMount(const char* path, Mount& found) {
    if (path == nullptr || path[0] == 0) return false;
    struct stat info;
    if (stat(path, &info) != 0) return false;
    // The path is matched resolved, so a link into a mounted folder finds the mount where its
    // target lies.
    char* real = realpath(path, nullptr);
    if (real == nullptr) return false;
    const std::string resolved = real;
    free(real);
    bool any = false;
    bool sameDevice = false;
    for (const Mount& mount : ReadMounts()) {
        if (!Below(resolved, mount.point)) continue;
        const bool device = mount.major == major(info.st_dev) && mount.minor == minor(info.st_dev);
        // Once a mount of the path's own device is found, mounts of other devices are passed over.
        if (sameDevice && !device) continue;
        // Within the same device class, a shorter mount point loses. A same-device mount replaces
        // an other-device one whatever its length. On equal length the later table line wins.
        if (any && device == sameDevice && mount.point.size() < found.point.size()) continue;
        found = mount;
        any = true;
        sameDevice = device;
    }
    return any;
}

bool IsNetworkType(const std::string& type) {
    static const char* const kNetworkTypes[] = {
        "nfs",  "nfs4",      "cifs", "smb3",       "smbfs",   "ncpfs",         "afs",         "ceph",
        "9p",   "glusterfs", "lustre", "fuse.sshfs", "sshfs", "davfs", "fuse.davfs", "fuse.gvfsd-fuse",
        "fuse.rclone", "fuse.s3fs", nullptr};
    return LIsFileExtensionInList(kNetworkTypes, type.c_str());
}

// The disk under a mount: its sysfs folder (the whole disk, not the
// partition); empty for file systems without a block device.
std::string DiskFolder(const Mount& mount) {
    const std::string link = "/sys/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
    char* real = realpath(link.c_str(), nullptr);
    // Empty when the device number has no block device, as for tmpfs or network mounts.
    if (real == nullptr) return {};
    std::string folder = real;
    free(real);
    struct stat info;
    // A partition folder holds a "partition" file, so its parent is the whole disk: .../sda/sda1
    // becomes .../sda.
    if (stat((folder + "/partition").c_str(), &info) == 0) folder = folder.substr(0, folder.rfind('/'));
    return folder;
}

bool ReadFlag(const std::string& path, long& number) {
    std::ifstream in(path);
    int value = 0;
    if (!(in >> value)) return false;
    // Any nonzero number is stored as 1. On a failed read number is untouched.
    number = value != 0 ? 1 : 0;
    return true;
}

// The type name as this system reports it to the size-class test: vfat
// volumes are FAT32 as a rule.
std::string VolumeTypeName(const std::string& type) {
    if (type == "vfat") return "FAT32";
    return type;
}

}  // namespace

bool LGetNSURLResourceValue(const char* path, const char* key, long& number) {
    Mount mount;
    if (!FindMount(path, mount)) return false;
    const std::string name = key;
    // Locality needs only the type, so it is answered even for mounts with no disk folder.
    if (name == "NSURLVolumeIsLocalKey") {
        number = IsNetworkType(mount.type) ? 0 : 1;
        return true;
    }
    const std::string disk = DiskFolder(mount);
    if (disk.empty()) return false;
    if (name == "NSURLVolumeIsRemovableKey") return ReadFlag(disk + "/removable", number);
    if (name == "NSURLVolumeIsInternalKey") {
        long removable = 0;
        if (!ReadFlag(disk + "/removable", removable)) return false;
        // Counted as external when the disk is removable or its sysfs path runs through a usb or
        // firewire bus.
        const bool external = removable != 0 || disk.find("/usb") != std::string::npos ||
                              disk.find("/firewire") != std::string::npos;
        number = external ? 0 : 1;
        return true;
    }
    // Unknown keys fail and leave number untouched.
    return false;
}

bool LFile::IsNetworkPath(const char* path) {
    long local = 1;
    // False also when the mount cannot be found, so IsOnLocalDrive treats unknown paths as local.
    return LGetNSURLResourceValue(path, "NSURLVolumeIsLocalKey", local) && local == 0;
}

bool LFile::IsOnLocalDrive(const char* path) { return !IsNetworkPath(path); }

bool LFile::IsOnRemovableMedia(const char* path) {
    long removable = 0;
    // Removable media, or any disk that is not internal.
    if (LGetNSURLResourceValue(path, "NSURLVolumeIsRemovableKey", removable) && removable != 0) return true;
    long internal = 1;
    return LGetNSURLResourceValue(path, "NSURLVolumeIsInternalKey", internal) && internal == 0;
}

bool LFile::IsOnExternalDrive(const char* path) {
    long internal = 1;
    return LGetNSURLResourceValue(path, "NSURLVolumeIsInternalKey", internal) && internal == 0;
}

int LFile::GetNumberOfWritableDrives() {
    int count = 0;
    for (const Mount& mount : ReadMounts()) {
        // Disk file systems only: the kernel's own (proc, tmpfs, ...) are no drives.
        if (mount.source.compare(0, 5, "/dev/") != 0 || IsNetworkType(mount.type)) continue;
        // Wrapping in commas makes ",ro," match only the whole option: "ro,relatime" becomes
        // ",ro,relatime,".
        const std::string options = "," + mount.options + ",";
        if (options.find(",ro,") != std::string::npos) continue;
        ++count;
    }
    return count;
}

int LFile::GetVolumeFileSizeLimit(const char* path) {
    Mount mount;
    // 2 also when no mount is found.
    if (!FindMount(path, mount)) return 2;
    char name[kLPathSize];
    tlstrcpy(name, VolumeTypeName(mount.type).c_str());
    // Upper-cased before the list test, so "vfat" (renamed FAT32) gives 1. "msdos" becomes
    // "MSDOS", which is not in the list, and gives 2.
    for (char* p = name; *p != 0; ++p) *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    static const char* const kSmallFat[] = {"FAT", "FAT12", "FAT16", "FAT16B", nullptr};
    if (LIsFileExtensionInList(kSmallFat, name)) return 0;
    if (tstrcmp(name, "FAT32") == 0) return 1;
    return 2;
}

void LFile::GetHumanReadableDriveFromPath(char* drive, const char* path) {
    Mount mount;
    if (FindMount(path, mount)) {
        utf8strlcpy(drive, mount.point.c_str(), kLPathSize);
        return;
    }
    std::string letters;
    // Without a mount, leading characters that pass LFileIsLetterOrNumber form a drive name: "abc"
    // gives "abc:\". Otherwise the result is "/" for absolute paths, else empty.
    for (const char* p = path; LFileIsLetterOrNumber(*p); ++p) letters += *p;
    if (!letters.empty()) {
        utf8strlcpy(drive, (letters + ":\\").c_str(), kLPathSize);
    } else {
        tlstrcpy(drive, path[0] == '/' ? "/" : "");
    }
}

bool LFile::IsRecycleBinEmpty() {
    char trash[kLPathSize];
    GetUserDataFolder(trash);
    // Without a user data folder the bin counts as empty. A missing Trash/files folder does too,
    // since the iterator is then not valid.
    if (trash[0] == 0) return true;
    MakeFilePath(trash, trash, "Trash/files");
    for (FolderIteratorAllFiles it(trash); it.IsValid(); it.Next()) {
        // Dot entries and .DS_Store do not count as content.
        if (it.IsDotFolder() || tstricmp(it.GetFile(), ".DS_Store") == 0) continue;
        return false;
    }
    return true;
}

bool LFile::TestFileLocked(const char* path) {
    // O_NONBLOCK keeps the open from waiting on special files. Failure to open counts as not
    // locked.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    int flags = 0;
    const bool read = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    close(descriptor);
    // True only when the flags could be read and the immutable flag is set.
    return read && (flags & FS_IMMUTABLE_FL) != 0;
}

bool LFile::GetFileAddedTime(time_t& time, const char* path) { return GetFileCreateTime(time, path); }

time_t LFile::GetFileAddedTime(const char* path) {
    time_t time = 0;
    // 0 when the time cannot be read.
    return GetFileAddedTime(time, path) ? time : 0;
}

bool LFile::TestFileShareReadBlocked(const char* path) {
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    const int locked = flock(descriptor, LOCK_EX | LOCK_NB);
    // Saved before close, which may change errno.
    const int error = errno;
    close(descriptor);
    // True only when another descriptor holds a lock that blocks the exclusive one. A lock won
    // here is dropped by the close.
    return locked != 0 && error == EWOULDBLOCK;
}

// EACCES counts both as a sharing violation and as permission denied.
bool LFile::IsErrorSharingViolation() { return errno == EACCES || errno == EWOULDBLOCK; }
bool LFile::IsErrorAlreadyExists() { return errno == EEXIST; }
bool LFile::IsErrorPermissionDenied() { return errno == EACCES; }
bool LFile::IsErrorFileNotFound() { return errno == ENOENT; }

bool LFileIsRemoteLink(const char*) { return false; }

// Does nothing and reports result 0.
LProcessResult LFileDownloadRemoteLink(LProcessInterface&, const char*) { return LProcessResult(0); }
