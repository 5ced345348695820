/*
 * Counts readers under an inner recursive mutex. m_noReaders is reset when a reader enters and set
 * when the count falls to zero. LockExclusive and UpgradeLock return still holding m_mutex, which
 * is why UnlockExclusive and DowngradeLock release it without locking.
 */
#include "library/system/threads/lock_object_shared.h"

void LLockObjectShared::LockShared() {
    m_mutex.Lock();
    m_noReaders.Reset();
    ++m_readers;
    m_mutex.Unlock();
}

void LLockObjectShared::UnlockShared() {
    m_mutex.Lock();
    if (--m_readers == 0) m_noReaders.Signal();
    m_mutex.Unlock();
}

void LLockObjectShared::LockExclusive() {
    m_mutex.Lock();
    while (m_readers > 0) {
        m_mutex.Unlock();
        m_noReaders.WaitSignalForever();
        m_mutex.Lock();
    }
}

void LLockObjectShared::UnlockExclusive() {
    m_noReaders.Signal();
    m_mutex.Unlock();
}

bool LLockObjectShared::UpgradeLock() {
    m_mutex.Lock();
    if (m_upgrading) {
        m_mutex.Unlock();
        return false;
    }
    m_upgrading = true;
    // The upgrading reader first gives up its own count, so it waits only for the others.
    if (--m_readers == 0) m_noReaders.Signal();
    while (m_readers > 0) {
        m_mutex.Unlock();
        m_noReaders.WaitSignalForever();
        m_mutex.Lock();
    }
    m_upgrading = false;
    return true;
}

void LLockObjectShared::DowngradeLock() {
    m_noReaders.Reset();
    ++m_readers;
    m_mutex.Unlock();
}
