/*
 * Records which pipe lock files this process holds through flock. A map from pipe name to the
 * locking descriptor is guarded by one std::mutex; Acquire opens and locks the file and adds it to
 * the map, and Release closes the descriptor and removes the entry.
 */
#include "library/system/threads/named_pipe_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "library/foundation/debug.h"
#include "library/system/threads/named_pipe.h"

namespace {

std::mutex gPipeLocksGuard;
// Pipe name -> the descriptor that holds its flock.
std::map<std::string, int>& PipeLocks() {
    // Allocated once and never destroyed, so the map stays usable during static destruction.
    static auto* locks = new std::map<std::string, int>;
    return *locks;
}

std::string PipeLockPath(const char* name) {
    char path[260];
    LNamedPipeRef::MakeFilePath(path, name, nullptr);
    if (path[0] == 0) return {};
    return std::string(path) + ".lock";
}

}  // namespace

bool LNamedPipeLock::IsAvailable(const char* name) { return !PipeLockPath(name).empty(); }

bool LNamedPipeLock::Acquire(const char* name) {
    std::lock_guard<std::mutex> hold(gPipeLocksGuard);
    // Already held here: opening the file again would take a second flock, which conflicts with
    // this process's own lock.
    if (PipeLocks().count(name) != 0) return true;
    const std::string path = PipeLockPath(name);
    if (path.empty()) return false;
    // O_NOFOLLOW refuses a symbolic link at the path; mode 0600 gives the owner alone access to a
    // new file.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LTRACEUNIXERRORMSG("LNamedPipeLock: open");
        return false;
    }
    int locked;
    do {
        // LOCK_NB makes the call fail at once when another process holds the lock.
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        close(fd);
        return false;
    }
    PipeLocks()[name] = fd;
    return true;
}

bool LNamedPipeLock::IsHeld(const char* name) {
    std::lock_guard<std::mutex> hold(gPipeLocksGuard);
    return PipeLocks().count(name) != 0;
}

void LNamedPipeLock::Release(const char* name) {
    std::lock_guard<std::mutex> hold(gPipeLocksGuard);
    auto found = PipeLocks().find(name);
    if (found == PipeLocks().end()) return;
    // Closing the only descriptor drops the flock.
    close(found->second);
    PipeLocks().erase(found);
}
