/*
 * Checks LThreadQueuedNotify: a post on the main thread calls EvNotify at once. A post from a
 * worker is queued and runs on the main thread during a main-loop iteration, once per post. Posts
 * are dropped after the object is destroyed or after ThreadQueuedNotifyDestroy.
 */
#include "library/system/threads/thread_queued_notify.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/runloop/main_loop.h"

namespace {

void DispatchFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class Notified : public LThreadQueuedNotify {
public:
    void EvNotify() override {
        ++calls;
        if (std::this_thread::get_id() != main) offMain = true;
    }

    int calls = 0;
    bool offMain = false;
    // Captured on the thread that builds the object, which is the test's main thread.
    std::thread::id main = std::this_thread::get_id();
};

TEST(ThreadQueuedNotify, OnTheMainThreadItCallsAtOnce) {
    Notified notified;
    notified.PostQueueNotify();
    EXPECT_EQ(notified.calls, 1);
}

TEST(ThreadQueuedNotify, FromAWorkerItArrivesOnTheMainThreadOncePerPost) {
    Notified notified;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) notified.PostQueueNotify();
    });
    worker.join();
    // The worker's three posts wait in the queue until the main loop runs.
    EXPECT_EQ(notified.calls, 0);
    DispatchFor(100);
    EXPECT_EQ(notified.calls, 3);
    EXPECT_FALSE(notified.offMain);
}

TEST(ThreadQueuedNotify, PostsQueuedForADestroyedObjectDoNothing) {
    auto notified = std::make_unique<Notified>();
    std::thread worker([&] { notified->PostQueueNotify(); });
    worker.join();
    // The post queued above targets an object that no longer exists, so dispatching it must not
    // touch it.
    notified.reset();
    DispatchFor(50);
    auto stopped = std::make_unique<Notified>();
    // After this call, posts from the main thread or a worker are both expected to do nothing.
    stopped->ThreadQueuedNotifyDestroy();
    stopped->PostQueueNotify();
    std::thread late([&] { stopped->PostQueueNotify(); });
    late.join();
    DispatchFor(50);
    EXPECT_EQ(stopped->calls, 0);
}

}  // namespace
