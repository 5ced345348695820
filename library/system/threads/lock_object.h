#pragma once
// A recursive mutex: the thread that holds it may lock it again, and unlocks
// it as often as it locked it. Only the thread that holds it may unlock it:
// an unlock by any other thread aborts the process. LLockScope holds one for
// a block.

#include <pthread.h>

class LLockObject {
public:
    LLockObject();
    ~LLockObject();
    LLockObject(const LLockObject&) = delete;
    LLockObject& operator=(const LLockObject&) = delete;

    void Lock();
    void Unlock();

private:
    pthread_mutex_t m_mutex;
};

class LLockScope {
public:
    explicit LLockScope(LLockObject& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LLockScope() { m_lock.Unlock(); }
    LLockScope(const LLockScope&) = delete;
    LLockScope& operator=(const LLockScope&) = delete;

private:
    LLockObject& m_lock;
};
