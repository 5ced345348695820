#include "library/system/threads/lock_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "library/system/threads/signal_object.h"

namespace {

// Another thread that takes the lock and reports when it has it.
class Contender {
public:
    explicit Contender(LLockObject& lock)
        : m_thread([this, &lock] {
              LLockScope scope(lock);
              m_acquired.Signal();
          }) {}
    ~Contender() { m_thread.join(); }

    bool Acquired(unsigned int ms) const { return m_acquired.WaitSignal(ms); }

private:
    LSignalObject m_acquired;
    std::thread m_thread;
};

TEST(LockObject, TheHolderLocksAgainAndOthersWaitUntilTheLastUnlock) {
    for (int depth : {1, 2, 5}) {
        SCOPED_TRACE(depth);
        LLockObject lock;
        for (int i = 0; i < depth; ++i) lock.Lock();
        Contender contender(lock);
        for (int i = 0; i < depth - 1; ++i) {
            lock.Unlock();
            EXPECT_FALSE(contender.Acquired(20)) << "still held " << depth - 1 - i << " times";
        }
        lock.Unlock();
        EXPECT_TRUE(contender.Acquired(10000));
    }
}

TEST(LockScope, NestedScopesOnOneThreadReleaseAtTheOuterEnd) {
    LLockObject lock;
    {
        LLockScope outer(lock);
        {
            LLockScope inner(lock);  // would deadlock on a plain mutex
        }
        Contender contender(lock);
        EXPECT_FALSE(contender.Acquired(20));
        // Leaving the outer scope lets the contender in before it is joined.
        lock.Unlock();
        EXPECT_TRUE(contender.Acquired(10000));
        lock.Lock();
    }
}

TEST(LockObject, ExcludesThreadsFromEachOther) {
    LLockObject lock;
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            LLockScope scope(lock);
            counter = counter + 1;
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}

}  // namespace

namespace {

// A lock left held by its owner would hang whoever waits for it next; an
// unlock from another thread is a fault that stops the process at once.
TEST(LockObjectDeathTest, AnUnlockByAThreadThatDoesNotHoldItAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            LLockObject lock;
            lock.Lock();
            std::thread other([&lock] { lock.Unlock(); });
            other.join();
        },
        "does not hold it");
    EXPECT_DEATH(
        {
            LLockObject lock;
            lock.Unlock();
        },
        "does not hold it");
}

}  // namespace
