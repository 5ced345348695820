/*
 * Lists the machine's processes by scanning /proc for folders named by a number and reading each
 * one's comm file, then searches that list by command name. LGetBSDProcessList gathers records in
 * a vector and copies them into a new[] array that the caller frees. LGetBSDProcessUid builds and
 * frees such a list on each call. LGetProcessUid keeps the found id in gGuiUid and searches again
 * only while that value is negative.
 */
#include "library/system/process/process_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/threads/system_lock_mutex.h"

std::atomic<int32_t> gGuiUid{-1};

namespace {

// Only names made of decimal digits alone are process folders; the empty name is refused first
// because the loop alone would accept it.
bool IsProcessId(const char* name) {
    if (name[0] == 0) return false;
    for (const char* c = name; *c != 0; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    return true;
}

// The command name of the process; false when it ended meanwhile.
bool ReadCommand(int32_t pid, char* command, size_t size) {
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // One byte is kept for the terminating zero. A process that ends between readdir and open
    // makes open or read fail, and its entry is skipped.
    const ssize_t got = read(fd, command, size - 1);
    close(fd);
    if (got <= 0) return false;
    size_t length = size_t(got);
    // The kernel ends the name with a newline, which is dropped: "bash\n", read as 5 bytes,
    // becomes "bash".
    if (command[length - 1] == '\n') --length;
    command[length] = 0;
    return true;
}

}  // namespace

size_t LGetBSDProcessList(LBSDProcessRecord*& list) {
    list = nullptr;
    DIR* folder = opendir("/proc");
    if (folder == nullptr) return 0;
    std::vector<LBSDProcessRecord> records;
    while (const dirent* entry = readdir(folder)) {
        if (!IsProcessId(entry->d_name)) continue;
        LBSDProcessRecord record{};
        record.pid = int32_t(atoi(entry->d_name));
        if (!ReadCommand(record.pid, record.command, sizeof record.command)) continue;
        records.push_back(record);
    }
    closedir(folder);
    if (records.empty()) return 0;
    list = new LBSDProcessRecord[records.size()];
    memcpy(list, records.data(), records.size() * sizeof(LBSDProcessRecord));
    return records.size();
}

int32_t LGetBSDProcessUid(const char* name) {
    LBSDProcessRecord* list = nullptr;
    const size_t count = LGetBSDProcessList(list);
    int32_t found = -1;
    // The loop stops at the first match, so of two processes with the same name, the one that
    // readdir listed first wins.
    for (size_t i = 0; i < count && found < 0; ++i) {
        if (tstricmp(list[i].command, name) == 0) found = list[i].pid;
    }
    delete[] list;
    return found;
}

int32_t LGetProcessUid(const char* name) {
    const int32_t cached = gGuiUid.load();
    if (cached >= 0) return cached;
    // The search runs outside the lock; two callers may both search.
    const int32_t found = LGetBSDProcessUid(name);
    LSystemLockMutex lock("UID");
    lock.LockForever();
    gGuiUid.store(found);
    lock.Unlock();
    return found;
}
