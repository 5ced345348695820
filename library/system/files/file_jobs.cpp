/*
 * Runs file jobs on POSIX calls: copying a file or a tree, collecting file paths from a tree,
 * deleting trees and aged files, and reading the desktop's recently used files. The job variants
 * check IsToStop between steps and return 0 when done, 1 when stopped and 2 when failed. Nested
 * folders run through LProcessInterfaceSubProcess, with each of a folder's n entries given a 1/n
 * slice of the parent's progress. Every walk tests folders with lstat, so a link to a folder is
 * never entered.
 */
#include "library/system/files/file_jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/foundation/text_encoders.h"
#include "library/system/files/file_ref.h"
#include "library/system/files/standard_folders.h"
#include "library/system/text_encodings.h"
#include "library/system/threads/thread.h"
#include "library/system/xml/xml_document.h"

namespace {

constexpr size_t kCopyPiece = 32768;
// Passed to flocktimed for both locks in the file copy; a lock that is not granted fails the copy
// with 2.
constexpr unsigned int kCopyLockWaitMS = 1000;

// The item itself, a link not followed.
bool LinkStatus(const std::string& path, struct stat& info) { return lstat(path.c_str(), &info) == 0; }

// False for a link even when it points at a folder.
bool IsRealFolder(const std::string& path) {
    struct stat info;
    return LinkStatus(path, info) && S_ISDIR(info.st_mode);
}

// The names in a folder, "." and ".." left out, in the folder's order.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return false;
    while (const dirent* entry = readdir(listing)) {
        if (tstrcmp(entry->d_name, ".") == 0 || tstrcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    closedir(listing);
    return true;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Owns one descriptor, -1 meaning none, and closes it when destroyed, so every early return in
// Process releases the file and its flock lock.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }
    void Reset(int descriptor) {
        Close();
        descriptor_ = descriptor;
    }
    void Close() {
        if (descriptor_ >= 0) close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_;
};

// End of file before count, as when the source shrinks during the copy, gives false; interrupted
// calls are retried.
bool ReadWhole(int descriptor, char* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = read(descriptor, data + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteWhole(int descriptor, const char* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = write(descriptor, data + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, so the loop cannot spin.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Copies the bytes in pieces; 0, 1 stopped or 2 failed.
LProcessResult CopyBytes(LProcessInterface& job, int from, int to, uint64_t size) {
    std::vector<char> piece(kCopyPiece);
    uint64_t done = 0;
    double reported = 0.0;
    // A size of 0 returns 0 at once, without a progress report.
    while (done < size) {
        if (job.IsToStop()) return 1;
        // The last piece is the remainder: size 70000 gives pieces of 32768, 32768 and 4464.
        const size_t count = size - done < kCopyPiece ? static_cast<size_t>(size - done) : kCopyPiece;
        if (!ReadWhole(from, piece.data(), count) || !WriteWhole(to, piece.data(), count)) return 2;
        done += count;
        const double fraction = static_cast<double>(done) / static_cast<double>(size);
        // For a 10,485,760-byte file, 1% is about 104,858 bytes, so progress is reported every
        // fourth piece (131,072 bytes, 1.25%).
        if (fraction - reported >= 0.01) {
            job.SetProgress(fraction);
            reported = fraction;
        }
    }
    return 0;
}

// The delete of one tree without a job: links and files unlinked, real
// folders emptied by recursion, then the folder itself.
void DeleteEntries(const std::string& folder) {
    std::vector<std::string> names;
    ListFolder(folder, names);
    for (const std::string& name : names) {
        const std::string path = Join(folder, name);
        if (IsRealFolder(path)) {
            // The zero wait gives each nested folder one rmdir attempt, with no retry on EBUSY.
            LFile::DeleteFolderTree(path.c_str(), 0u);
        } else {
            unlink(path.c_str());
        }
    }
}

// The modification time of the item itself; 0 when it cannot be read.
time_t ModifiedTime(const std::string& path) {
    struct stat info;
    return LinkStatus(path, info) ? info.st_mtime : 0;
}

// When the item itself was made: its birth time where the file system keeps
// one, else its modification time; 0 when it cannot be examined.
time_t CreatedTime(const std::string& path) {
    struct statx info;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0) return 0;
    return (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
}

// Names from ListFolder are never empty, so name[0] is in range.
bool IsHiddenName(const std::string& name) { return name[0] == '.' || name.compare(0, 8, "__MACOSX") == 0; }

bool HasWantedExtension(const std::string& path, const LStringListRefTemplate<const char>& extensions) {
    // An empty list, whose first item is null, accepts every file.
    if (extensions.GetItem(0) == nullptr) return true;
    char extension[kLPathSize];
    LFile::GetFileExtensionFromPath(extension, path.c_str());
    // The extension is lowercased before the exact comparison, so list entries match only when
    // written in lower case.
    tstrlwr(extension);
    for (size_t i = 0; extensions.GetItem(i) != nullptr; ++i) {
        if (tstrcmp(extensions.GetItem(i), extension) == 0) return true;
    }
    return false;
}

// Walks depth-first into data.result; files counts across the whole recursion, so the stop checks
// stay evenly spaced. An unreadable folder is skipped with 0.
LProcessResult CollectFiles(LProcessInterface& job, LFileProcessGetFilePathsFromSubFolders& data, unsigned int& files) {
    std::vector<std::string> names;
    if (!ListFolder(data.folder, names)) return 0;
    // data.folder is pointed at each subfolder for the nested call and restored after it, so
    // siblings and the caller see their own folder.
    const char* original = data.folder;
    const std::string folder = original;
    for (const std::string& name : names) {
        if (!data.includeHidden && IsHiddenName(name)) continue;
        const std::string path = Join(folder, name);
        // A link to a folder fails this test and then S_ISREG below, since stat follows it, so it
        // is skipped; a link to a regular file is collected.
        if (IsRealFolder(path)) {
            data.folder = path.c_str();
            const LProcessResult result = CollectFiles(job, data, files);
            data.folder = original;
            if (result == LProcessResult(1)) return 1;
            continue;
        }
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // Checked on the 20th, 40th and so on regular file, wanted or not.
        if (++files % 20 == 0 && job.IsToStop()) return 1;
        if (HasWantedExtension(path, data.extensions)) data.result.Add(path.c_str());
    }
    return 0;
}

// The recently-used list of the desktop: $XDG_DATA_HOME/recently-used.xbel.
std::string RecentFilesList() {
    char folder[kLPathSize];
    LFile::GetUserDataFolder(folder);
    if (folder[0] == 0) return {};
    return Join(folder, "recently-used.xbel");
}

// The local path of a file URL; empty for any other URL.
std::string PathOfFileURL(const char* url) {
    if (strncmp(url, "file://", 7) != 0) return {};
    const char* path = url + 7;
    // Only this machine's files: the host part is empty or "localhost".
    if (strncmp(path, "localhost/", 10) == 0) path += 9;
    if (path[0] != '/') return {};
    LStringLongTemplate<char> decoded;
    {
        LStringLongTemplateWriter<char> writer(decoded);
        LURIDecodeToWriter(writer, path);
    }
    return decoded.c_str();
}

}  // namespace

// The destination's folder must already exist; it is not created here.
LProcessResult Process(LProcessInterface& job, const LProcessCopyFile& data) {
    char name[kLPathSize];
    char shortName[kLPathSize];
    LFile::GetFileFromPath(name, data.destination);
    LFile::CompactFilePath(shortName, name, 50);
    job.SetStatus("Copy File", 0);
    job.SetStatus(shortName, 1);
    job.SetProgress(0.0);

    char folder[kLPathSize];
    LFile::GetFolderFromPath(folder, data.destination);
    if (folder[0] != 0 && !LFile::IsFolder(folder)) return 2;

    Descriptor source(open(data.source, O_RDONLY | O_CLOEXEC));
    if (source.get() < 0 || flocktimed(source.get(), LOCK_SH | LOCK_NB, kCopyLockWaitMS) != 0) return 2;
    struct stat sourceInfo;
    // The size comes from the open descriptor, so it describes the file being read; anything but a
    // regular file is refused.
    if (fstat(source.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) return 2;

    // A destination that this copy made goes again when the copy fails; one
    // that was there before is never deleted unless the copy had it locked.
    bool made = true;
    // O_EXCL fails with EEXIST on an existing destination, which is how made learns whether this
    // call created it.
    Descriptor destination(open(data.destination, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (destination.get() < 0 && errno == EEXIST) {
        made = false;
        // This reopen neither creates nor follows a link, so a link at the destination fails with
        // 2.
        destination.Reset(open(data.destination, O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    }
    if (destination.get() < 0) return 2;
    if (flocktimed(destination.get(), LOCK_EX | LOCK_NB, kCopyLockWaitMS) != 0) {
        destination.Close();
        if (made) unlink(data.destination);
        return 2;
    }
    // Truncating makes an existing, longer destination end where the source ends.
    LProcessResult result = ftruncate(destination.get(), 0) == 0 ? LProcessResult(0) : LProcessResult(2);
    if (result == LProcessResult(0)) {
        result = CopyBytes(job, source.get(), destination.get(), static_cast<uint64_t>(sourceInfo.st_size));
    }
    if (result != LProcessResult(0)) {
        destination.Close();
        // The destination is locked here, so it is removed whether made or not, also when the copy
        // was stopped.
        unlink(data.destination);
        return result;
    }
    // Access time is kept; modification time becomes the source's whole seconds.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {sourceInfo.st_mtim.tv_sec, 0}};
    futimens(destination.get(), times);
    job.SetProgress(1.0);
    return 0;
}

// Subfolders are created before recursing, but data.destination itself must exist or its files
// fail with 2. The first nonzero result ends the copy, leaving earlier entries in place.
LProcessResult Process(LProcessInterface& job, const LProcessCopyFolder& data) {
    if (!IsRealFolder(data.source)) return 2;
    std::vector<std::string> names;
    if (!ListFolder(data.source, names)) return 2;
    // With 4 entries the third (k 2) starts at 0.5 and spans 0.25; an empty folder never divides.
    const double count = static_cast<double>(names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string from = Join(data.source, names[k]);
        const std::string to = Join(data.destination, names[k]);
        LProcessInterfaceSubProcess step(job, static_cast<double>(k) / count, 1.0 / count);
        LProcessResult result = 0;
        struct stat info;
        if (!LinkStatus(from, info)) {
            result = 2;
        } else if (S_ISDIR(info.st_mode)) {
            if (!LFile::IsFolder(to.c_str())) LFile::CreateFolderTree(to.c_str());
            result = Process(step, LProcessCopyFolder{from.c_str(), to.c_str()});
        } else if (S_ISLNK(info.st_mode)) {
            // The link itself, pointing where it pointed: its target is not
            // part of the tree.
            result = LFile::CopyFile(from.c_str(), to.c_str()) ? 0 : 2;
        } else {
            result = Process(step, LProcessCopyFile{from.c_str(), to.c_str()});
        }
        if (result != LProcessResult(0)) return result;
    }
    return 0;
}

LProcessResult Process(LProcessInterface& job, LFileProcessGetFilePathsFromSubFolders& data) {
    unsigned int files = 0;
    return CollectFiles(job, data, files);
}

// Only EBUSY from rmdir is retried, with waits starting at ms/128 rounded up and doubling while
// they fit in what is left of ms.
bool LFile::DeleteFolderTree(const char* path, unsigned int ms) {
    if (path[0] == 0) return false;
    if (IsRealFolder(path)) DeleteEntries(path);
    // For ms 500 the waits are 4, 8, 16, 32, 64 and 128; the next, 256, exceeds the 248 left, so
    // it gives up after 252 ms.
    unsigned int sleep = (ms + 127) / 128;
    unsigned int remaining = ms;
    for (;;) {
        if (rmdir(path) == 0) return true;
        if (errno != EBUSY || sleep >= remaining) return false;
        Sleep(sleep);
        remaining -= sleep;
        sleep *= 2;
    }
}

// Deletes files at least seconds old, here and in subfolders, removing subfolders left empty.
// Returns 2 for a missing path or a link, 1 when stopped, else 0, even when some items stay.
LProcessResult LFile::DeleteFolderContents(LProcessInterface& job, const char* path, long seconds) {
    if (path[0] == 0 || !IsRealFolder(path)) return 2;
    job.SetStatus("Please wait...", 0);
    if (job.IsToStop()) return 1;
    std::vector<std::string> names;
    ListFolder(path, names);
    if (names.empty()) return 0;
    const double step = 1.0 / static_cast<double>(names.size());
    // With seconds 3600, a file modified two hours ago goes; one modified ten minutes ago stays.
    const time_t cutoff = time(nullptr) - seconds;
    double progress = 0.0;
    job.SetProgress(progress);
    for (const std::string& name : names) {
        if (job.IsToStop()) return 1;
        const std::string item = Join(path, name);
        if (IsRealFolder(item)) {
            LProcessInterfaceSubProcess nested(job, progress, step);
            // Only a stop ends the loop; a subfolder keeping newer files returns 2 from rmdir and
            // stays.
            if (DeleteFolderTree(nested, item.c_str(), seconds) == LProcessResult(1)) return 1;
        } else if (seconds <= 0 || ModifiedTime(item) <= cutoff) {
            // No age asked: everything goes. A file written this instant may
            // carry a time ahead of the coarse clock, so it is not compared.
            // Locked files go too; a link's target is never touched.
            SetFileAttributeNormal(item.c_str());
            // An item whose time cannot be read has ModifiedTime 0, so it is removed too.
            unlink(item.c_str());
        }
        progress += step;
        job.SetProgress(progress);
    }
    return 0;
}

// Returns 2 when newer items left in the folder make rmdir fail.
LProcessResult LFile::DeleteFolderTree(LProcessInterface& job, const char* path, long seconds) {
    const LProcessResult contents = DeleteFolderContents(job, path, seconds);
    if (contents != LProcessResult(0)) return contents;
    return rmdir(path) == 0 ? LProcessResult(0) : LProcessResult(2);
}

void LFile::DeleteOldFiles(const char* path, const char* pattern, int days) {
    if (days <= 0) return;
    // For days 7 the cutoff is 604800 seconds before now.
    const time_t cutoff = time(nullptr) - static_cast<time_t>(days) * 86400;
    std::vector<std::string> doomed;
    for (FolderIterator it(path, pattern); it.IsValid(); it.Next()) {
        const std::string item = Join(path, it.GetFile());
        if (IsRealFolder(item)) continue;
        // An item whose times cannot be read gets 0 and is removed.
        if (CreatedTime(item) < cutoff) doomed.push_back(item);
    }
    // Deleting after the walk leaves the folder unchanged while FolderIterator lists it.
    for (const std::string& item : doomed) unlink(item.c_str());
}

// Keeps, in document order, each bookmark href that is a local file URL naming an existing file
// whose path fits kLPathSize.
void LFile::GetUserRecentFiles(LFileGetUserRecentFilesData& data) {
    const std::string list = RecentFilesList();
    if (list.empty() || !IsFile(list.c_str())) return;
    char error[kLPathSize] = {};
    LXMLDocument document(list.c_str(), error);
    const LXMLElement* xbel = document.GetRootElement().GetElement("xbel");
    if (xbel == nullptr) return;
    const char* const* filters = data.GetExtFilters();
    for (LXMLElement::ConstNamedElementIterator it(*xbel, "bookmark"); it.IsValid(); it.Next()) {
        const std::string path = PathOfFileURL(it.GetElement()->GetAttribute("href", ""));
        if (path.empty() || path.size() >= kLPathSize || !IsFile(path.c_str())) continue;
        char extension[kLPathSize];
        GetFileExtensionFromPath(extension, path.c_str());
        // A null or empty filter list keeps every file.
        if (filters != nullptr && filters[0] != nullptr && !LIsFileExtensionInList(filters, extension)) continue;
        data.result.Add(path.c_str());
    }
}
