#include "library/system/threads/queued_notify_data_sender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <memory>
#include <new>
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

// Handlers in storage that outlasts them: once one is destroyed, a tombstone
// takes its place, so a notification that still went to the old handler's
// address is counted there instead of touching freed memory.
class HandlerSlot {
public:
    HandlerSlot() { new (m_storage) Handler; }
    ~HandlerSlot() {
        if (m_buried) {
            Grave().~Tombstone();
        } else {
            Get().~Handler();
        }
    }
    HandlerSlot(const HandlerSlot&) = delete;
    HandlerSlot& operator=(const HandlerSlot&) = delete;

    Handler& Get() { return *std::launder(reinterpret_cast<Handler*>(m_storage)); }
    void Bury() {
        Get().~Handler();
        new (m_storage) Tombstone(m_lateNotifications);
        m_buried = true;
    }
    // Notifications that reached the handler after it was destroyed.
    int LateNotifications() const { return m_lateNotifications; }

private:
    class Tombstone : public LQueuedNotifyDataHandler {
    public:
        explicit Tombstone(int& late) : m_late(late) {}
        void EvNotify(unsigned int, const void*, unsigned long) override { ++m_late; }

    private:
        int& m_late;
    };

    Tombstone& Grave() { return *std::launder(reinterpret_cast<Tombstone*>(m_storage)); }

    alignas(Handler) alignas(Tombstone) unsigned char m_storage[std::max(sizeof(Handler), sizeof(Tombstone))];
    bool m_buried = false;
    int m_lateNotifications = 0;
};

TEST(QueuedNotifyData, NotificationsQueuedForADestroyedHandlerAreDropped) {
    LQueuedNotifyDataSender sender;
    HandlerSlot slot;
    sender.SetNotifyHandler(slot.Get());
    sender.NotifyData(1, "abc", 3);
    sender.NotifyData(2);
    slot.Bury();  // still bound: the sender was not told
    sender.NotifyData(3);
    DispatchPending();
    EXPECT_EQ(slot.LateNotifications(), 0);
}

// Heap copies carried in the bytes are handed back when they are not
// delivered, so the sender can free them; delivered ones belong to the
// receiver.
TEST(QueuedNotifyData, DataThatIsNotDeliveredGoesToItsRelease) {
    static std::vector<std::string> released;
    released.clear();
    const LQueuedNotifyDataSender::Release release = [](const void* data, unsigned long length) {
        released.emplace_back(static_cast<const char*>(data), length);
    };
    LQueuedNotifyDataSender sender;
    sender.PostNotify(1, "refused", 7, release);  // no handler yet
    EXPECT_EQ(released, std::vector<std::string>{"refused"});

    Handler handler;
    sender.SetNotifyHandler(handler);
    sender.PostNotify(2, "delivered", 9, release);
    ASSERT_TRUE(DispatchUntil(handler, 1));
    EXPECT_EQ(released.size(), 1u);

    sender.PostNotify(3, "dropped", 7, release);
    handler.QueuedNotifyDataHandlerDestroy();
    DispatchPending();
    sender.PostNotify(4, "late", 4, release);
    EXPECT_EQ(released, (std::vector<std::string>{"refused", "dropped", "late"}));
    EXPECT_EQ(handler.received.size(), 1u);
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
// is gone.
TEST(QueuedNotifyData, PostsRacingTheHandlersDestructionAreDropped) {
    constexpr int kRounds = 200;
    std::vector<std::unique_ptr<HandlerSlot>> slots;
    slots.push_back(std::make_unique<HandlerSlot>());
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(slots.back()->Get());
    std::atomic<bool> stop{false};
    std::atomic<long> posts{0};
    std::thread worker([&] {
        const char bytes[4] = {1, 2, 3, 4};
        while (!stop.load()) {
            sender.NotifyData(1, bytes, sizeof bytes);
            ++posts;
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        zephon::runloop::MainLoop::Iterate(false);
        slots.back()->Bury();  // still bound: the race of a careless owner
        // Posts come in while the handler that is gone is still bound.
        const long before = posts.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (posts.load() < before + 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        slots.push_back(std::make_unique<HandlerSlot>());
        sender.SetNotifyHandler(slots.back()->Get());
    }
    stop.store(true);
    worker.join();
    DispatchPending();
    int late = 0;
    for (const auto& slot : slots) late += slot->LateNotifications();
    EXPECT_EQ(late, 0);
}

}  // namespace
