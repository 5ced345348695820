#include "platform/xpc/serial_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/platform/xpc/process_usage.h"
#include "tests/platform/xpc/xpc_test_support.h"

namespace {

using xpc::SerialQueue;

// Counts down to zero and lets a test wait for it.
class Countdown {
public:
    explicit Countdown(int count) : count_(count) {}
    void Done()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--count_ <= 0) {
            zero_.notify_all();
        }
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return zero_.wait_for(lock, xpc_test::kWait, [&] { return count_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable zero_;
    int count_;
};

TEST(SerialQueue, TasksRunOneAtATimeInTheOrderPosted)
{
    SerialQueue queue;
    auto order = std::make_shared<std::vector<int>>();
    auto running = std::make_shared<std::atomic<int>>(0);
    auto overlapped = std::make_shared<std::atomic<bool>>(false);
    Countdown done(500);
    for (int i = 0; i < 500; ++i) {
        queue.Post([=, &done, &queue] {
            if (running->fetch_add(1) != 0) {
                overlapped->store(true);
            }
            EXPECT_TRUE(queue.IsCurrent());
            order->push_back(i);
            running->fetch_sub(1);
            done.Done();
        });
    }
    ASSERT_TRUE(done.Wait());
    EXPECT_FALSE(overlapped->load());
    ASSERT_EQ(order->size(), 500u);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ((*order)[i], i);
    }
    EXPECT_FALSE(queue.IsCurrent());
}

// What a thread posts while a batch is open there waits until the outermost
// batch closes, then runs as always.
TEST(SerialQueue, ABatchHandsItsQueuesOverWhenItCloses)
{
    SerialQueue first;
    SerialQueue second;
    auto ran = std::make_shared<std::atomic<int>>(0);
    Countdown done(3);
    {
        SerialQueue::Batch outer;
        first.Post([=, &done] {
            ran->fetch_add(1);
            done.Done();
        });
        {
            SerialQueue::Batch inner;
            second.Post([=, &done] {
                ran->fetch_add(1);
                done.Done();
            });
        }
        first.Post([=, &done] {
            ran->fetch_add(1);
            done.Done();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ran->load(), 0);
    }
    ASSERT_TRUE(done.Wait());
    EXPECT_EQ(ran->load(), 3);
}

TEST(SerialQueue, ASuspendedQueueHoldsItsTasksUntilResumedOrDrained)
{
    for (bool drain : {false, true}) {
        SCOPED_TRACE(drain);
        SerialQueue queue;
        queue.Suspend();
        queue.Suspend();
        auto ran = std::make_shared<std::atomic<int>>(0);
        queue.Post([ran] { ran->fetch_add(1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ran->load(), 0);
        Countdown done(1);
        queue.Post([&done] { done.Done(); });
        if (drain) {
            queue.Drain();
        } else {
            queue.Resume();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(ran->load(), 0); // suspensions are counted
            queue.Resume();
        }
        ASSERT_TRUE(done.Wait());
        EXPECT_EQ(ran->load(), 1);
    }
}

// What a destroyed queue still held runs and is freed, suspended or not.
TEST(SerialQueue, ADestroyedSuspendedQueueRunsItsTasksAndFreesThem)
{
    auto held = std::make_shared<int>(0);
    Countdown done(1);
    {
        SerialQueue queue;
        queue.Suspend();
        queue.Post([held] {});
        queue.Post([&done] { done.Done(); });
    }
    ASSERT_TRUE(done.Wait());
    auto deadline = std::chrono::steady_clock::now() + xpc_test::kWait;
    while (held.use_count() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(held.use_count(), 1);
}

// Queues share a small pool: many queues at work at once never take a thread
// each, and the threads the pool took for a burst end again.
TEST(SerialQueue, ManyBusyQueuesShareABoundedPoolOfThreads)
{
    // A thread of the runtime's own that comes with the first thread (the
    // thread sanitizer's) is counted before, not taken for the pool's.
    std::thread([] {}).join();
    const int before = xpc_test::ThreadCount();
    constexpr int kQueues = 200;
    std::vector<std::unique_ptr<SerialQueue>> queues;
    Countdown done(kQueues);
    std::atomic<int> most {0};
    std::atomic<int> now {0};
    for (int i = 0; i < kQueues; ++i) {
        queues.push_back(std::make_unique<SerialQueue>());
        queues.back()->Post([&] {
            int running = now.fetch_add(1) + 1;
            int seen = most.load();
            while (running > seen && !most.compare_exchange_weak(seen, running)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            now.fetch_sub(1);
            done.Done();
        });
    }
    ASSERT_TRUE(done.Wait());
    EXPECT_LE(most.load(), SerialQueue::kMaxThreads);
    EXPECT_LE(xpc_test::ThreadCount(), before + SerialQueue::kMaxThreads);
    queues.clear();
    EXPECT_TRUE(xpc_test::WaitUntil([&] { return xpc_test::ThreadCount() <= before + 1; },
                                    std::chrono::seconds(SerialQueue::kIdleSeconds * 5)));
}

// One user's tasks that block take only that user's share of the threads:
// another user's task runs at once, and the process's own work too.
TEST(SerialQueue, AUsersBlockedTasksLeaveThreadsForOtherUsers)
{
    constexpr uint32_t kBusyUser = 61001;
    constexpr uint32_t kOtherUser = 61002;
    constexpr int kQueues = 2 * SerialQueue::kMaxThreads;
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    int running = 0;
    int most = 0;
    std::vector<std::unique_ptr<SerialQueue>> busy;
    for (int i = 0; i < kQueues; ++i) {
        busy.push_back(std::make_unique<SerialQueue>());
        busy.back()->SetTenant(kBusyUser, false);
        busy.back()->Post([&] {
            std::unique_lock<std::mutex> lock(mutex);
            most = std::max(most, ++running);
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            --running;
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, xpc_test::kWait, [&] { return running > 0; }));
    }
    for (bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "a reserved user" : "an ordinary user");
        SerialQueue other;
        other.SetTenant(kOtherUser + (reserved ? 1 : 0), reserved);
        Countdown ran(1);
        other.Post([&] { ran.Done(); });
        EXPECT_TRUE(ran.Wait());
    }
    SerialQueue own;
    Countdown ownRan(1);
    own.Post([&] { ownRan.Done(); });
    EXPECT_TRUE(ownRan.Wait());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_LE(most, SerialQueue::kMaxThreadsPerTenant);
        release = true;
    }
    changed.notify_all();
    Countdown allRan(kQueues);
    for (auto& queue : busy) {
        queue->Post([&] { allRan.Done(); });
    }
    EXPECT_TRUE(allRan.Wait());
}

// Users that came one after another hold threads with tasks that block: a
// user that comes later still gets a thread at once, also when each user's
// first queue came alone and took a thread kept for newcomers.
TEST(SerialQueue, UsersAtWorkLeaveAThreadForAUserThatComesLater)
{
    constexpr uint32_t kFirstUser = 61001;
    constexpr int kQueuesPerUser = 2 * SerialQueue::kMaxThreadsPerTenant;
    for (int users : {8, 11}) {
        SCOPED_TRACE(users);
        std::mutex mutex;
        std::condition_variable changed;
        bool release = false;
        std::map<uint32_t, int> running;
        Countdown finished(users * kQueuesPerUser);
        std::vector<std::unique_ptr<SerialQueue>> busy;
        for (uint32_t user = kFirstUser; user < kFirstUser + users; ++user) {
            for (int i = 0; i < kQueuesPerUser; ++i) {
                busy.push_back(std::make_unique<SerialQueue>());
                busy.back()->SetTenant(user, false);
                busy.back()->Post([&, user] {
                    std::unique_lock<std::mutex> lock(mutex);
                    ++running[user];
                    changed.notify_all();
                    changed.wait(lock, [&] { return release; });
                    lock.unlock();
                    finished.Done();
                });
                if (i == 0) {
                    // The first alone: it takes its thread as a newcomer.
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return running[user] >= 1; });
                }
            }
            // Each takes its threads before the next comes, while shares are
            // large; those that find none wait.
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(300),
                             [&] { return running[user] >= SerialQueue::kMaxThreadsPerTenant; });
        }
        SerialQueue later;
        later.SetTenant(kFirstUser + users, false);
        Countdown ran(1);
        later.Post([&] { ran.Done(); });
        EXPECT_TRUE(ran.Wait());
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        changed.notify_all();
        EXPECT_TRUE(finished.Wait());
    }
}

} // namespace
