#pragma once
// The lock around component downloads and installs, shared by all processes
// and threads of this user: an exclusive flock on a file in the user's
// runtime folder, named after the lock. The system releases it when its
// holder dies, and the wait for it asks the job whether to stop.

#include "library/system/threads/process_interface.h"

inline constexpr const char* kLComponentLockName = "com.trelmsoftware.LProcessDownloadAndInstallComponent";

class LProcessDownloadAndInstallComponentScopedMutex {
public:
    // Waits until the lock is held or the job asks to stop.
    explicit LProcessDownloadAndInstallComponentScopedMutex(LProcessInterface& job);
    ~LProcessDownloadAndInstallComponentScopedMutex();
    LProcessDownloadAndInstallComponentScopedMutex(const LProcessDownloadAndInstallComponentScopedMutex&) = delete;
    LProcessDownloadAndInstallComponentScopedMutex& operator=(const LProcessDownloadAndInstallComponentScopedMutex&) =
        delete;

    bool IsLocked() const { return m_locked; }

    // The lock file's path (260 bytes); empty when no folder can hold it.
    static void GetLockFilePath(char* path);

private:
    int m_file = -1;
    bool m_locked = false;
};
