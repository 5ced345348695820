/*
 * Takes an exclusive flock on a per-user lock file for the object's lifetime, polling without
 * blocking so the job can end the wait. The lock is released when the destructor closes the
 * descriptor.
 */
#include "library/online/component_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "library/online/components.h"
#include "library/system/files/file.h"
#include "library/system/files/runtime_folder.h"

namespace {

constexpr unsigned kRetryMs = 100;

}  // namespace

void LProcessDownloadAndInstallComponentScopedMutex::GetLockFilePath(char* path) {
    char folder[kLPathSize];
    LGetUserRuntimeFolder(folder);
    // Without a runtime folder the component folder, also the user's alone.
    if (folder[0] == 0 && !LComponentGetFolder(folder)) {
        path[0] = 0;
        return;
    }
    LFile::MakeFilePath(path, folder, kLComponentLockName, ".lock");
}

LProcessDownloadAndInstallComponentScopedMutex::LProcessDownloadAndInstallComponentScopedMutex(LProcessInterface& job) {
    char path[kLPathSize];
    GetLockFilePath(path);
    if (path[0] == 0) return;
    // O_NOFOLLOW refuses a link placed at the lock path, and mode 0600 keeps a newly created file
    // to its owner.
    m_file = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_file < 0) return;
    for (;;) {
        if (flock(m_file, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return;
        }
        // Errors other than contention or interruption end the attempt without the lock.
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        // Waits 100 ms between attempts; a stop request leaves the object unlocked.
        if (job.ProcessWait(kRetryMs) == 1 || job.IsToStop()) return;
    }
}

LProcessDownloadAndInstallComponentScopedMutex::~LProcessDownloadAndInstallComponentScopedMutex() {
    // Closing the descriptor drops the flock; the file itself stays for the next holder.
    if (m_file >= 0) close(m_file);
}
