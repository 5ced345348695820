#pragma once
// A readers-writer lock: any number of readers while no writer holds it, or
// one writer. A writer holds the inner mutex for as long as it writes and
// waits for the readers to leave without holding it, so readers can always
// leave. Readers that keep coming can keep a writer waiting.

#include <cstdint>

#include "library/system/threads/lock_object.h"
#include "library/system/threads/signal_object.h"

class LLockObjectShared {
public:
    LLockObjectShared() = default;
    LLockObjectShared(const LLockObjectShared&) = delete;
    LLockObjectShared& operator=(const LLockObjectShared&) = delete;

    void LockShared();
    void UnlockShared();
    void LockExclusive();
    void UnlockExclusive();
    // A reader becomes the writer once the other readers have left. Only one
    // reader can be on its way up: two readers waiting for each other to
    // leave would wait forever, so a second upgrade fails at once and its
    // caller stays a reader (and should leave, so the first can go on).
    bool UpgradeLock();
    // The writer becomes a reader; other readers may enter again.
    void DowngradeLock();

private:
    LLockObject m_mutex;
    // Set when the last reader leaves (and when the writer does).
    LSignalObject m_noReaders;
    int32_t m_readers = 0;
    bool m_upgrading = false;
};

