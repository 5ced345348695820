#include "library/system/threads/queued_notify_data_sender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/runloop/main_loop.h"

namespace {

// Runs the main context on the test's thread until `count` notifications
// have arrived, for at most ten seconds.
template <class Handler>
bool DispatchUntil(const Handler& handler, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (handler.received.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return handler.received.size() >= count;
}

// Lets whatever is queued run, so that a notification that should not come
// would show.
void DispatchPending() {
    for (int i = 0; i < 20; ++i) {
        zephon::runloop::MainLoop::Iterate(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Received {
    unsigned int id;
    bool hasData;
    std::string data;
    unsigned long length;
    bool onThisThread;
};

class Handler : public LQueuedNotifyDataHandler {
public:
    void EvNotify(unsigned int id, const void* data, unsigned long length) override {
        Received r{id, data != nullptr, std::string(), length, std::this_thread::get_id() == m_thread};
        if (data != nullptr) r.data.assign(static_cast<const char*>(data), length);
        received.push_back(r);
    }

    std::vector<Received> received;

private:
    std::thread::id m_thread = std::this_thread::get_id();
};

TEST(QueuedNotifyData, WithoutAHandlerNothingIsPosted) {
    Handler handler;
    LQueuedNotifyDataSender sender;
    sender.NotifyData(1);
    sender.SetNotifyHandler(handler);
    sender.InvalidateNotifyHandler();
    sender.NotifyData(2, "x", 1);
    DispatchPending();
    EXPECT_TRUE(handler.received.empty());
}

TEST(QueuedNotifyData, ACopyOfTheDataArrivesOnTheMainThread) {
    Handler handler;
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(handler);
    std::thread worker([&sender] {
        char buffer[6] = "hello";
        sender.NotifyData(7, buffer, 5);
        buffer[0] = 'j';  // the caller may reuse its buffer at once
        sender.NotifyData(8);
        sender.PostNotify(9, nullptr, 42);  // without data the number travels
    });
    worker.join();
    ASSERT_TRUE(DispatchUntil(handler, 3));
    EXPECT_EQ(handler.received[0].id, 7u);
    EXPECT_EQ(handler.received[0].data, "hello");
    EXPECT_TRUE(handler.received[0].onThisThread);
    EXPECT_EQ(handler.received[1].id, 8u);
    EXPECT_FALSE(handler.received[1].hasData);
    EXPECT_EQ(handler.received[1].length, 0u);
    EXPECT_FALSE(handler.received[2].hasData);
    EXPECT_EQ(handler.received[2].length, 42u);
}

TEST(QueuedNotifyData, NotificationsArriveInPostingOrder) {
    Handler handler;
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(handler);
    std::thread worker([&sender] {
        for (unsigned int i = 0; i < 500; ++i) sender.NotifyData(i, &i, sizeof i);
    });
    worker.join();
    ASSERT_TRUE(DispatchUntil(handler, 500));
    for (unsigned int i = 0; i < 500; ++i) ASSERT_EQ(handler.received[i].id, i);
}

TEST(QueuedNotifyData, AStoppedHandlerGetsNothingMore) {
    Handler handler;
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(handler);
    sender.NotifyData(1);  // queued before the stop
    handler.QueuedNotifyDataHandlerDestroy();
    sender.NotifyData(2);  // after it
    DispatchPending();
    EXPECT_TRUE(handler.received.empty());
}

TEST(QueuedNotifyData, NotificationsQueuedForADestroyedHandlerAreDropped) {
    LQueuedNotifyDataSender sender;
    {
        Handler handler;
        sender.SetNotifyHandler(handler);
        sender.NotifyData(1, "abc", 3);
        sender.InvalidateNotifyHandler();
    }
    DispatchPending();  // must not reach the handler that is gone
    SUCCEED();
}

TEST(QueuedNotifyData, DataOfNoBytesStillArrivesAsData) {
    Handler handler;
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(handler);
    sender.NotifyData(3, "x", 0);
    ASSERT_TRUE(DispatchUntil(handler, 1));
    EXPECT_TRUE(handler.received[0].hasData) << "receivers tell data from a number by the pointer";
    EXPECT_EQ(handler.received[0].length, 0u);
}

// A worker keeps posting while the main thread destroys the handler its
// sender is bound to and binds a new one: no post may reach a handler that
// is gone (the address sanitizer reports any that does).
TEST(QueuedNotifyData, PostsRacingTheHandlersDestructionAreDropped) {
    struct Counting : LQueuedNotifyDataHandler {
        explicit Counting(std::atomic<int>& alive) : alive(alive) { ++alive; }
        ~Counting() override { --alive; }
        void EvNotify(unsigned int, const void*, unsigned long) override { ASSERT_GT(alive.load(), 0); }
        std::atomic<int>& alive;
    };
    std::atomic<int> alive{0};
    LQueuedNotifyDataSender sender;
    std::atomic<bool> stop{false};
    auto handler = std::make_unique<Counting>(alive);
    sender.SetNotifyHandler(*handler);
    std::thread worker([&] {
        const char bytes[4] = {1, 2, 3, 4};
        while (!stop.load()) sender.NotifyData(1, bytes, sizeof bytes);
    });
    for (int round = 0; round < 200; ++round) {
        zephon::runloop::MainLoop::Iterate(false);
        handler.reset();  // still bound: the race of a careless owner
        handler = std::make_unique<Counting>(alive);
        sender.SetNotifyHandler(*handler);
    }
    stop.store(true);
    worker.join();
    handler.reset();
    DispatchPending();
    EXPECT_EQ(alive.load(), 0);
}

}  // namespace
