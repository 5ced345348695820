/*
 * Builds a per-user key from the lock's name, opens or creates a one-unit System V semaphore set
 * under it, and takes and gives back that unit with semop. The constructor derives the key and
 * opens the set once. The Lock variants and LockForever take the unit, Unlock returns it, and
 * m_held records whether this object holds it. Every semop carries SEM_UNDO, so the kernel
 * reverses a holder's take when its process exits. A set that already exists is used only when the
 * effective user owns it and it grants no group or other access.
 */
#include "library/system/threads/system_lock_mutex.h"

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>

#include "library/foundation/debug.h"
#include "library/system/threads/process_interface.h"
#include "library/system/threads/thread.h"

namespace {

// The caller of semctl defines this union on Linux.
union SemaphoreArgument {
    int value;
    struct semid_ds* status;
    unsigned short* values;
};

// Each user gets keys of its own, so another user's set of the same name can
// neither block nor be taken by us.
int32_t UserKey(int32_t nameKey) {
    // A result of 0 becomes 1, because key 0 is IPC_PRIVATE, which would make a new unshared set
    // on every call.
    const uint32_t mixed = uint32_t(nameKey) ^ (uint32_t(geteuid()) * 0x9E3779B1u);
    return mixed == 0 ? 1 : int32_t(mixed);
}

// A set that another user made (or opened to others) is not ours to use.
bool IsOwnSet(int id) {
    semid_ds status{};
    SemaphoreArgument argument{};
    argument.status = &status;
    if (semctl(id, 0, IPC_STAT, argument) != 0) return false;
    // The mask 077 covers the group and other permission bits, so a set with any of them set is
    // refused, as is one with another owner.
    return status.sem_perm.uid == geteuid() && (status.sem_perm.mode & 077) == 0;
}

int OpenSet(key_t key) {
    // IPC_EXCL lets only one process create the set, and only that creator sets the count to 1;
    // processes that open it later find the count as it stands.
    int id = semget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
    if (id >= 0) {
        SemaphoreArgument argument{};
        argument.value = 1;
        if (semctl(id, 0, SETVAL, argument) != 0) {
            LTRACEUNIXERRORMSG("LSystemLockMutex::LSystemLockMutex - Can't set semaphore value: ");
        }
        return id;
    }
    if (errno != EEXIST) {
        LTRACEUNIXERRORMSG("LSystemLockMutex::LSystemLockMutex - Can't create semaphore: ");
        return -1;
    }
    id = semget(key, 0, 0);
    if (id < 0) {
        LTRACEUNIXERRORMSG("LSystemLockMutex::LSystemLockMutex - Can't open semaphore: ");
        return -1;
    }
    if (!IsOwnSet(id)) {
        LTRACEUNIXERRORMSG("LSystemLockMutex::LSystemLockMutex - Semaphore of another user: ");
        return -1;
    }
    return id;
}

bool TakeUnit(int id, short flags) {
    // With IPC_NOWAIT, a taken unit fails at once with EAGAIN instead of blocking.
    sembuf operation{0, -1, short(flags | SEM_UNDO)};
    return semop(id, &operation, 1) == 0;
}

}  // namespace

int32_t LSystemLockMutex::GetNameKey(const char* name) {
    uint32_t key = 11223;
    // For "a": 11223 * 32 + 97 = 359233. Bytes are sign-extended first, so bytes above 127 lower
    // the sum.
    for (const char* p = name; *p != '\0'; ++p) key = key * 32 + uint32_t(int32_t(static_cast<signed char>(*p)));
    return key == 0 ? 1 : int32_t(key);
}

LSystemLockMutex::LSystemLockMutex(const char* name) : m_key(UserKey(GetNameKey(name))) {
    m_id = OpenSet(key_t(m_key));
}

LSystemLockMutex::~LSystemLockMutex() {
    if (m_held) Unlock();
}

bool LSystemLockMutex::Lock(unsigned int ms) {
    if (m_held) return true;
    for (;;) {
        if (m_id >= 0 && TakeUnit(m_id, IPC_NOWAIT)) {
            m_held = true;
            return true;
        }
        // A set that never opened, or any errno except EAGAIN, is a hard failure, so neither case
        // is retried.
        if (m_id < 0 || errno != EAGAIN) {
            LTRACEUNIXERRORMSG("LSystemLockMutex::Lock - Can't perform semaphore operation: ");
            return false;
        }
        Sleep(10);
        // With ms = 25, the tries come at about 0, 10 and 20 ms, and the call returns false after
        // the third sleep.
        if (ms <= 10) return false;
        ms -= 10;
    }
}

bool LSystemLockMutex::Lock(LProcessInterface& job) {
    for (;;) {
        if (Lock(300)) return true;
        if (m_id < 0 || job.IsToStop()) return false;
    }
}

void LSystemLockMutex::LockForever() {
    if (m_held || m_id < 0) return;
    for (;;) {
        if (TakeUnit(m_id, 0)) {
            m_held = true;
            return;
        }
        if (errno == EAGAIN || errno == EINTR) continue;
        LTRACEUNIXERRORMSG("LSystemLockMutex::Lock - Can't perform semaphore operation: ");
        return;
    }
}

void LSystemLockMutex::Unlock() {
    if (!m_held) return;
    sembuf operation{0, 1, SEM_UNDO};
    if (semop(m_id, &operation, 1) != 0) {
        LTRACEUNIXERRORMSG("LSystemLockMutex::Unlock - Can't perform semaphore operation: ");
        return;
    }
    m_held = false;
    m_id = -1;
}

LSystemLockMutexScope::LSystemLockMutexScope(LProcessInterface& job, const char* name) : m_mutex(name) {
    // A stop request leaves m_locked false, and the destructor then gives nothing back.
    m_locked = m_mutex.Lock(job);
}

LSystemLockMutexScope::~LSystemLockMutexScope() {
    if (m_locked) m_mutex.Unlock();
}
