/*
 * Loads and saves the per-command counts in CmdCounts to a file in the temp folder. The file holds
 * a 32-bit record count followed by that many raw CmdCount records. Loading takes a shared flock
 * with a bounded wait and reads at most 256 records. Saving writes a new file beside the target
 * and renames it over the target, so a failed save leaves the old file as it was.
 */
#include "mac/shell/command_counts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "library/system/files/file.h"

// Holds 64 value-initialized records to start with; loading can only make it larger.
std::vector<CmdCount> CmdCounts(64);

namespace {

constexpr uint32_t kMaxCountRecords = 256;
constexpr int kCountsLockWaitMs = 1000;

bool ReadAll(int fd, void* data, size_t length, size_t& got) {
    got = 0;
    char* next = static_cast<char*>(data);
    while (got < length) {
        const ssize_t n = read(fd, next + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        // A read of zero bytes means end of file and returns true with got short of length, while
        // an error returns false, so callers must check got themselves.
        if (n <= 0) return n == 0;
        got += size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t length) {
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = write(fd, next, length);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0) return false;
        next += n;
        length -= size_t(n);
    }
    return true;
}

bool LockSharedWithin(int fd, int ms) {
    // Non-blocking attempts repeat every 10 ms until the deadline, which comes to about 100 tries
    // for 1000 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

void LOptionsBuildFilePath(char* out) {
    char folder[260];
    LFile::GetTempFolder(folder);
    out[0] = 0;
    if (folder[0] == 0) return;
    LFile::MakeFilePath(out, folder, "ZephonCounts.txt");
}

void LOptionsCountLoad() {
    char path[260];
    LOptionsBuildFilePath(path);
    if (path[0] == 0) return;
    // O_NOFOLLOW makes the open fail if the path is a symbolic link.
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (!LockSharedWithin(fd, kCountsLockWaitMs)) {
        close(fd);
        return;
    }
    uint32_t n = 0;
    size_t got = 0;
    if (ReadAll(fd, &n, sizeof n, got) && got == sizeof n && n != 0) {
        // Example: a header of 300 gives n = 256, so with 64 records in memory the vector is reset
        // to 256 value-initialized records and up to 256 are read. A header of 10 keeps all 64 and
        // overwrites only the first 10.
        if (n > kMaxCountRecords) n = kMaxCountRecords;
        if (CmdCounts.size() < n) CmdCounts.assign(n, CmdCount{});
        // On a short read, the records already read are kept and the rest stay as they were.
        ReadAll(fd, CmdCounts.data(), size_t(n) * sizeof(CmdCount), got);
    }
    close(fd);
}

void LOptionsCountSave() {
    char path[260];
    LOptionsBuildFilePath(path);
    if (path[0] == 0) return;
    std::string temporary = std::string(path) + ".XXXXXX";
    // mkostemp replaces the six X characters with a unique suffix and creates the file, so
    // concurrent saves each write their own temporary file.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const uint32_t n = uint32_t(CmdCounts.size());
    // Permissions are narrowed to the owner before any data is written.
    const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, &n, sizeof n) &&
                         WriteAll(fd, CmdCounts.data(), CmdCounts.size() * sizeof(CmdCount));
    // rename replaces the target in one step; if a write, the close or the rename fails, the
    // temporary file is removed.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path) != 0) unlink(temporary.c_str());
}
