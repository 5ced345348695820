#pragma once
// A lock that all processes of this user share, identified by a name, on a
// System V semaphore. Two objects with the same name exclude each other in
// one process or in two. The semaphore set outlives the processes and is
// reused by later ones; the system gives a unit back when a holder dies.

#include <cstdint>

class LProcessInterface;

class LSystemLockMutex {
public:
    explicit LSystemLockMutex(const char* name);
    // Gives the lock back when this object still holds it; the semaphore set
    // itself stays for other processes.
    ~LSystemLockMutex();
    LSystemLockMutex(const LSystemLockMutex&) = delete;
    LSystemLockMutex& operator=(const LSystemLockMutex&) = delete;

    // Tries in 10 ms steps for about ms; true when this object holds the lock.
    bool Lock(unsigned int ms);
    // Tries for 300 ms again and again until it has the lock (true) or the
    // job asks to stop (false).
    bool Lock(LProcessInterface& job);
    // Waits without limit. Returns without the lock only when the semaphore
    // could not be opened or the wait failed.
    void LockForever();
    // Gives the lock back, only when this object took it. The object is meant
    // for one lock and one unlock: afterwards it forgets the semaphore.
    void Unlock();

    // The hash of a name: 11223, then key * 32 + byte for each signed byte,
    // wrapping in 32 bits; 0 becomes 1. The key in use mixes in the user.
    static int32_t GetNameKey(const char* name);

private:
    int32_t m_key;
    int32_t m_id = -1;
    bool m_held = false;
};

// Takes the lock of that name for a block, waiting as Lock(job) does, and
// gives it back at the end when it was taken.
class LSystemLockMutexScope {
public:
    LSystemLockMutexScope(LProcessInterface& job, const char* name);
    ~LSystemLockMutexScope();
    LSystemLockMutexScope(const LSystemLockMutexScope&) = delete;
    LSystemLockMutexScope& operator=(const LSystemLockMutexScope&) = delete;

    bool IsLocked() const { return m_locked; }

private:
    LSystemLockMutex m_mutex;
    bool m_locked = false;
};
