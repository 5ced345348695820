/*
 * Checks under the thread sanitizer that LCountedPtr copies made and released on several threads
 * destroy their object once and make each thread's writes visible to the destructor. It also
 * checks that LAtomicCounter increments and decrements from several threads lose no updates. Each
 * test releases its threads together through a std::latch so their operations overlap, then checks
 * the results after joining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "library/foundation/atomic_counter.h"
#include "library/foundation/counted_ptr.h"

namespace {

// Each thread writes its own slot with a plain store before letting go; the
// destructor reads every slot. Without fully ordered counting the sanitizer
// sees the destructor race with those stores.
struct Shared : LCountable {
    explicit Shared(std::atomic<int>* d) : deaths(d) {}
    ~Shared() {
        sum = slots[0] + slots[1];
        // Counted so the test can tell zero, one or two destructions apart.
        deaths->fetch_add(1);
    }
    int slots[2] = {0, 0};
    int sum = 0;
    std::atomic<int>* deaths;
};

// Two threads each take a copy, copy and release it many times, write their
// slot and release; the adopting pointer is released on the main thread
// before, between or after them.
TEST(CountedPtrThreads, ReleasedFromTwoThreadsIsDeletedOnce) {
    enum MainRelease { kBefore, kDuring, kAfter };
    const MainRelease cases[] = {kBefore, kDuring, kAfter};
    for (MainRelease when : cases) {
        SCOPED_TRACE(static_cast<int>(when));
        for (int round = 0; round < 200; ++round) {
            std::atomic<int> deaths{0};
            LCountedPtr<Shared> adopter(new Shared(&deaths));
            // Three arrivals are needed: the two workers and the main thread, so the main release
            // in the kDuring case overlaps the workers' loops.
            std::latch start(3);
            std::vector<std::thread> threads;
            for (int slot = 0; slot < 2; ++slot) {
                // The copy mine is made on the main thread while the lambda is built, so each
                // worker holds its own reference before it starts, and the object outlives the
                // adopter even in the kBefore case.
                threads.emplace_back([&start, slot, mine = LCountedPtr<Shared>(adopter)]() mutable {
                    start.arrive_and_wait();
                    // Fifty extra copy-and-release pairs per thread make the count rise and fall
                    // at the same time as the other thread's.
                    for (int k = 0; k < 50; ++k) {
                        LCountedPtr<Shared> extra(mine);
                        extra.reset();
                    }
                    mine->slots[slot] = slot + 1;
                    mine.reset();
                });
            }
            if (when == kBefore) adopter.reset();
            start.arrive_and_wait();
            if (when == kDuring) adopter.reset();
            for (std::thread& t : threads) t.join();
            // Only here does the adopter still hold the object after both joins, so nothing has
            // died yet and the slots read 1 + 2 = 3.
            if (when == kAfter) {
                EXPECT_EQ(deaths.load(), 0);
                EXPECT_EQ(adopter->slots[0] + adopter->slots[1], 3);
                adopter.reset();
            }
            // Whichever reference goes last, exactly one destruction must follow; ASSERT stops the
            // rounds at the first failure.
            ASSERT_EQ(deaths.load(), 1);
        }
    }
}

TEST(AtomicCounterThreads, IncrementsFromSeveralThreadsEachSeeADistinctCount) {
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    LAtomicCounter counter;
    // One vector per thread, so push_back never touches shared storage.
    std::vector<std::vector<int>> seen(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int k = 0; k < kSteps; ++k) seen[t].push_back(counter.Increment());
        });
    }
    for (std::thread& t : threads) t.join();

    // Set returns the previous value, which must be 4 × 20000 = 80000 increments.
    EXPECT_EQ(counter.Set(0), kThreads * kSteps);
    std::set<int> all;
    for (const auto& values : seen) all.insert(values.begin(), values.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kSteps)) << "no two increments returned the same count";
    // Increment returns the new count, so the values seen must be exactly 1 through 80000, each
    // once.
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), kThreads * kSteps);
}

TEST(AtomicCounterThreads, MixedIncrementsAndDecrementsCancelOut) {
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    LAtomicCounter counter;
    counter.Set(100);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int k = 0; k < kSteps; ++k) {
                // Threads 0 and 2 add 20000 each and threads 1 and 3 take away 20000 each, so the
                // counter ends where Set(100) put it.
                if (t % 2 == 0) {
                    counter.Increment();
                } else {
                    counter.Decrement();
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter.Set(0), 100);
}

}  // namespace
