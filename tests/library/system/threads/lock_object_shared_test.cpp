/*
 * Tests LLockObjectShared, which many readers may hold at once or one writer alone, with an
 * upgrade from reader to writer and a downgrade back. Every body that could block runs under
 * RunBounded, so a deadlock aborts the run instead of hanging it. The cases check exclusion under
 * load from many threads, that readers share the lock, that an upgrade waits for the other reader
 * to leave, and that two readers upgrading at once end with one writer and one refusal.
 */
#include "library/system/threads/lock_object_shared.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

// Runs work on its own thread and fails the run when it does not end within
// the limit: a hang must not pass for slowness.
template <class Work>
void RunBounded(Work work, int limitSeconds = 60) {
    // std::launch::async puts the work on a thread of its own, so this thread can time the wait.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(limitSeconds)) != std::future_status::ready) {
        fprintf(stderr, "the lock hung\n");
        // Returning instead would destroy the future, and that destructor waits for the hung work,
        // so the run is stopped here.
        std::abort();
    }
    // get rethrows any exception the work threw.
    done.get();
}

TEST(LockObjectShared, ManyReadersAndWritersLoseNoUpdateAndSeeNoHalfWrite) {
    LLockObjectShared lock;
    long first = 0;
    long second = 0;
    std::atomic<int> tornReads{0};
    std::atomic<int> readersInside{0};
    std::atomic<int> overlapWithWriter{0};
    constexpr int kWriters = 6;
    constexpr int kReaders = 10;
    constexpr int kRounds = 400;
    RunBounded([&] {
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w) {
            threads.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i) {
                    lock.LockExclusive();
                    // A reader counted inside while a writer holds the lock would mean shared and
                    // exclusive holders overlap.
                    if (readersInside.load() != 0) ++overlapWithWriter;
                    ++first;
                    // The yield between the two increments widens the window in which an
                    // unexcluded reader would find first and second unequal.
                    std::this_thread::yield();
                    ++second;
                    lock.UnlockExclusive();
                }
            });
        }
        for (int r = 0; r < kReaders; ++r) {
            threads.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i) {
                    lock.LockShared();
                    ++readersInside;
                    if (first != second) ++tornReads;
                    --readersInside;
                    lock.UnlockShared();
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    });
    // 6 writers times 400 rounds makes 2400 increments of each counter.
    EXPECT_EQ(first, long(kWriters) * kRounds);
    EXPECT_EQ(second, first);
    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_EQ(overlapWithWriter.load(), 0);
}

TEST(LockObjectShared, ReadersShareTheLock) {
    LLockObjectShared lock;
    lock.LockShared();
    RunBounded([&] {
        // This thread already holds the lock shared, so a second reader on another thread must get
        // in without waiting.
        lock.LockShared();
        lock.UnlockShared();
    });
    lock.UnlockShared();
    RunBounded([&] {
        // A writer gets in only after the shared hold above was released.
        lock.LockExclusive();
        lock.UnlockExclusive();
    });
}

TEST(LockObjectShared, AnUpgradeWaitsForTheOtherReader) {
    LLockObjectShared lock;
    lock.LockShared();
    std::atomic<bool> otherLeft{false};
    std::atomic<bool> upgraded{false};
    std::promise<void> otherIn;
    std::thread other([&] {
        lock.LockShared();
        otherIn.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        otherLeft = true;
        lock.UnlockShared();
    });
    otherIn.get_future().wait();
    RunBounded([&] {
        // Both threads are readers at this point, so UpgradeLock can only succeed after the other
        // thread unlocks, about 100 ms later.
        EXPECT_TRUE(lock.UpgradeLock());
        upgraded = true;
        EXPECT_TRUE(otherLeft.load()) << "the writer came only after the other reader left";
        lock.DowngradeLock();
        // Down again: another reader may enter while this one reads.
        std::thread reader([&] {
            lock.LockShared();
            lock.UnlockShared();
        });
        reader.join();
        // After DowngradeLock this thread is a reader again, so it leaves with UnlockShared and
        // not UnlockExclusive.
        lock.UnlockShared();
    });
    other.join();
    EXPECT_TRUE(upgraded.load());
}

TEST(LockObjectShared, OfTwoReadersUpgradingOneFailsInsteadOfBothHanging) {
    for (int round = 0; round < 50; ++round) {
        LLockObjectShared lock;
        std::atomic<int> writers{0};
        std::atomic<int> refused{0};
        std::atomic<int> ready{0};
        RunBounded([&] {
            auto reader = [&] {
                lock.LockShared();
                ++ready;
                while (ready.load() < 2) std::this_thread::yield();
                // Both threads hold the lock shared here; if both upgrades waited, each would wait
                // for the other, so one UpgradeLock returns false.
                if (lock.UpgradeLock()) {
                    ++writers;
                    lock.UnlockExclusive();
                } else {
                    // Refused: still a reader, which leaves so the other can go on.
                    ++refused;
                    lock.UnlockShared();
                }
            };
            std::thread a(reader);
            std::thread b(reader);
            a.join();
            b.join();
            // An exclusive lock after both threads joined shows neither of them left the lock
            // held.
            lock.LockExclusive();
            lock.UnlockExclusive();
        });
        EXPECT_EQ(writers.load(), 1);
        EXPECT_EQ(refused.load(), 1);
    }
}

}  // namespace
