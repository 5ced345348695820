#include "library/system/threads/lock_object.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/foundation/debug.h"

namespace {

// A lock released by a thread that does not hold it stays held by its owner:
// whatever waits for it then waits forever. That is a fault of the caller,
// never a state to go on from.
[[noreturn]] void UnlockFailed(int error) {
    std::fprintf(stderr, "LLockObject::Unlock: %s (a lock released by a thread that does not hold it)\n",
                 std::strerror(error));
    std::abort();
}

}  // namespace

LLockObject::LLockObject() {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
        // Never leave the mutex uninitialised: a plain one is better than none.
        LTRACEUNIXERRORMSG("LLockObject::LLockObject ");
        pthread_mutex_init(&m_mutex, nullptr);
        return;
    }
    if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) != 0) {
        LTRACEUNIXERRORMSG("LLockObject::LLockObject ");
        pthread_mutex_init(&m_mutex, nullptr);
    } else {
        pthread_mutex_init(&m_mutex, &attributes);
    }
    pthread_mutexattr_destroy(&attributes);
}

LLockObject::~LLockObject() {
    pthread_mutex_destroy(&m_mutex);
}

void LLockObject::Lock() {
    if (pthread_mutex_lock(&m_mutex) != 0) LTRACEUNIXERRORMSG("LLockObject::Lock ");
}

void LLockObject::Unlock() {
    const int result = pthread_mutex_unlock(&m_mutex);
    if (result != 0) UnlockFailed(result);
}
