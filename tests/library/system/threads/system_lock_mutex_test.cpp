#include "library/system/threads/system_lock_mutex.h"

#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "library/system/threads/process_interface.h"

namespace {

// Names are fixed per test, so later runs reuse the same semaphore sets.
std::string TestName(const char* what) {
    return std::string("zephon-test-lock-") + what;
}

TEST(SystemLockMutex, KeyOfANameIsItsHash) {
    struct Case {
        const char* name;
        int32_t key;
    };
    const Case cases[] = {
        {"", 11223},
        {"A", 359201},                                     // 11223 * 32 + 65
        {"AB", 359201 * 32 + 66},
        {"\xff", 11223 * 32 - 1},                          // bytes count as signed
        {"abcdefgh", int32_t(0x4c742548)},                 // wraps in 32 bits
        {"\x01\xe0\x01\xe0\x01\xe0\x01\xe0", 1},            // 0 becomes 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LSystemLockMutex::GetNameKey(c.name), c.key);
    }
}

TEST(SystemLockMutex, TwoObjectsOfOneNameExcludeEachOther) {
    const std::string name = TestName("exclude");
    LSystemLockMutex first(name.c_str());
    LSystemLockMutex second(name.c_str());
    ASSERT_TRUE(first.Lock(1000));
    EXPECT_FALSE(second.Lock(25));
    first.Unlock();
    EXPECT_TRUE(second.Lock(1000));
    second.Unlock();
}

TEST(SystemLockMutex, UnlockWithoutHoldingGivesNothingBack) {
    const std::string name = TestName("unheld");
    LSystemLockMutex holder(name.c_str());
    ASSERT_TRUE(holder.Lock(1000));
    {
        LSystemLockMutex loser(name.c_str());
        EXPECT_FALSE(loser.Lock(0));
        loser.Unlock();  // must not free the holder's lock
    }                    // nor may its end remove the semaphore
    LSystemLockMutex third(name.c_str());
    EXPECT_FALSE(third.Lock(0));
    holder.Unlock();
    EXPECT_TRUE(third.Lock(1000));
    third.Unlock();
}

TEST(SystemLockMutex, UnlockTwiceGivesOneUnitBack) {
    const std::string name = TestName("twice");
    LSystemLockMutex holder(name.c_str());
    ASSERT_TRUE(holder.Lock(1000));
    holder.Unlock();
    holder.Unlock();
    LSystemLockMutex a(name.c_str());
    LSystemLockMutex b(name.c_str());
    EXPECT_TRUE(a.Lock(0));
    EXPECT_FALSE(b.Lock(0));
    a.Unlock();
}

TEST(SystemLockMutex, AnObjectEndingWhileHoldingGivesTheLockBack) {
    const std::string name = TestName("ending");
    {
        LSystemLockMutex holder(name.c_str());
        holder.LockForever();
    }
    LSystemLockMutex next(name.c_str());
    EXPECT_TRUE(next.Lock(0));
    next.Unlock();
}

TEST(SystemLockMutex, AnotherProcessHoldsTheLockUntilItEnds) {
    const std::string name = TestName("process");
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LSystemLockMutex lock(name.c_str());
        const char held = lock.Lock(5000) ? 'y' : 'n';
        (void)!write(toParent[1], &held, 1);
        char go;
        (void)!read(toChild[0], &go, 1);
        _exit(0);  // ends holding the lock: the system gives it back
    }
    char held = 0;
    ASSERT_EQ(read(toParent[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    LSystemLockMutex lock(name.c_str());
    EXPECT_FALSE(lock.Lock(25));
    EXPECT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(lock.Lock(5000));
    lock.Unlock();
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

// The key the lock uses for this user: the name's key mixed with the user id.
key_t UserKeyOf(const char* name) {
    const uint32_t mixed = uint32_t(LSystemLockMutex::GetNameKey(name)) ^ (uint32_t(geteuid()) * 0x9E3779B1u);
    return key_t(mixed == 0 ? 1 : int32_t(mixed));
}

void RemoveSet(key_t key) {
    const int id = semget(key, 0, 0);
    if (id >= 0) semctl(id, 0, IPC_RMID);
}

// The set is made for this user alone, and one that others may use (left by
// anyone at the same key) is not taken as the lock.
TEST(SystemLockMutex, UsesOnlyASetOfItsOwnUser) {
    const std::string name = TestName("private");
    const key_t key = UserKeyOf(name.c_str());
    RemoveSet(key);
    {
        LSystemLockMutex lock(name.c_str());
        const int id = semget(key, 0, 0);
        ASSERT_GE(id, 0);
        semid_ds status{};
        ASSERT_EQ(semctl(id, 0, IPC_STAT, &status), 0);
        EXPECT_EQ(status.sem_perm.mode & 0777, 0600u);
        EXPECT_EQ(status.sem_perm.uid, geteuid());
        EXPECT_TRUE(lock.Lock(0));
        lock.Unlock();
    }
    RemoveSet(key);
    ASSERT_GE(semget(key, 1, IPC_CREAT | IPC_EXCL | 0666), 0);  // value 0: looks held
    {
        LSystemLockMutex lock(name.c_str());
        EXPECT_FALSE(lock.Lock(0));
        lock.LockForever();  // returns at once: there is no lock to wait for
        lock.Unlock();
    }
    EXPECT_GE(semget(key, 0, 0), 0);  // left in place
    RemoveSet(key);
}

}  // namespace

namespace {

// A job that asks to stop after it was asked a number of times.
class StopAfter : public LProcessInterfaceVoid {
public:
    explicit StopAfter(int questions) : left(questions) {}
    bool IsToStop() override { return --left < 0; }
    int left;
};

}  // namespace

TEST(SystemLockMutex, AJobWaitsForTheLockUntilItIsFreeOrTheJobStops) {
    const std::string name = TestName("job");
    LSystemLockMutex holder(name.c_str());
    ASSERT_TRUE(holder.Lock(1000));

    StopAfter stopping(1);
    LSystemLockMutex waiter(name.c_str());
    EXPECT_FALSE(waiter.Lock(stopping));
    EXPECT_LT(stopping.left, 0);

    {
        StopAfter stopAtOnce(0);
        LSystemLockMutexScope scope(stopAtOnce, name.c_str());
        EXPECT_FALSE(scope.IsLocked());
    }
    // The scope that did not take the lock left it to its holder.
    LSystemLockMutex probe(name.c_str());
    EXPECT_FALSE(probe.Lock(25));

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.Unlock();
    });
    LProcessInterfaceVoid never;
    {
        LSystemLockMutexScope scope(never, name.c_str());
        EXPECT_TRUE(scope.IsLocked());
        EXPECT_FALSE(probe.Lock(25));
    }
    release.join();
    EXPECT_TRUE(probe.Lock(1000)) << "the scope gave the lock back";
    probe.Unlock();
}
