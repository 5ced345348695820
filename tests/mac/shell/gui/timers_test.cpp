// Timers on the main loop and notifications from worker threads.
#include <thread>
#include <utility>
#include <vector>

#include "gui_fixture.h"
#include "library/system/threads/queued_notify_data_sender.h"
#include "library/system/threads/thread_queued_notify.h"
#include "mac/shell/native_view.h"
#include "mac/shell/timer_handler.h"

namespace {

// Records each timer id in firing order and then calls onFire, which lets a test act from inside
// EvTimer.
class Timers : public LTimerHandler {
public:
    void EvTimer(int id) override {
        fired.push_back(id);
        if (onFire) onFire(id);
    }
    std::vector<int> fired;
    std::function<void(int)> onFire;
};

class TimersTest : public GuiTest {};

TEST_F(TimersTest, TimersFireInOrderOfTheirDelaysAndOnce) {
    Timers timers;
    timers.TimerSet(3, 90);
    timers.TimerSet(1, 30);
    timers.TimerSet(2, 60);
    timers.TimerSet(4, 60);  // two ids of one delay: two calls
    timers.TimerSet(-1, 10);  // ignored
    timers.TimerReset(9);     // never armed: nothing
    timers.TimerReset(-1);
    ASSERT_TRUE(WaitFor([&] { return timers.fired.size() >= 4; }));
    Pump(150);
    // Ids 2 and 4 share a 60 ms delay and fire in the order they were set, between 1 at 30 ms and
    // 3 at 90 ms; id -1 never appears.
    EXPECT_EQ(timers.fired, (std::vector<int>{1, 2, 4, 3}));
}

TEST_F(TimersTest, ReArmingATimerDelaysItsSingleFire) {
    Timers timers;
    timers.TimerSet(3, 100);
    Pump(40);
    // Re-armed 40 ms in, the timer is due near 140 ms, so after 80 ms more, about 120 ms in all,
    // it has not fired yet.
    timers.TimerSet(3, 100);
    Pump(80);
    EXPECT_TRUE(timers.fired.empty()) << "re-arming restarted the delay";
    ASSERT_TRUE(WaitFor([&] { return !timers.fired.empty(); }));
    Pump(150);
    EXPECT_EQ(timers.fired, std::vector<int>{3});
    timers.TimerSet(3, 10);  // a fired timer fires again once re-armed
    ASSERT_TRUE(WaitFor([&] { return timers.fired.size() == 2; }));
}

TEST_F(TimersTest, EvTimerMayArmResetOrDestroyTheTimersOfItsHandler) {
    Timers timers;
    timers.onFire = [&](int id) {
        const auto ones = std::count(timers.fired.begin(), timers.fired.end(), 1);
        // Timer 1 re-arms itself from its own callback until it has fired three times.
        if (id == 1 && ones < 3) timers.TimerSet(1, 10);  // periodic
        // Timer 2, due at 20 ms, resets timer 5, armed for 200 ms, long before it could fire.
        if (id == 2) timers.TimerReset(5);
        if (id == 6) timers.TimerDestroy();
    };
    timers.TimerSet(1, 10);
    timers.TimerSet(2, 20);
    timers.TimerSet(5, 200);
    ASSERT_TRUE(WaitFor([&] { return std::count(timers.fired.begin(), timers.fired.end(), 1) == 3; }));
    Pump(250);
    EXPECT_EQ(std::count(timers.fired.begin(), timers.fired.end(), 5), 0) << "reset by timer 2";
    timers.TimerSet(6, 10);
    timers.TimerSet(7, 100);
    // Timer 6, due at 10 ms, destroys every timer of the handler from inside EvTimer, including
    // timer 7 due at 100 ms.
    ASSERT_TRUE(WaitFor([&] { return timers.fired.back() == 6; }));
    Pump(150);
    EXPECT_EQ(timers.fired.back(), 6) << "timer 7 went with the rest";
}

TEST_F(TimersTest, ADestroyedHandlerGetsNoTimer) {
    int fired = 0;
    {
        // The handler is destroyed at the end of this scope with its 20 ms timer still pending,
        // and its counter must stay at zero.
        struct Counting : LTimerHandler {
            explicit Counting(int& n) : n(n) {}
            void EvTimer(int) override { ++n; }
            int& n;
        } timers(fired);
        timers.TimerSet(1, 20);
    }
    Pump(100);
    EXPECT_EQ(fired, 0);
    struct View : LTimerHandlerNonWindow {
        void EvTimer(int) override { ++fired; }
        int fired = 0;
    } view;
    LNativeView host(LMakeRect(0, 0, 1, 1));
    // A value is stored under the timer key on the host view so the test can see TimerDestroy with
    // that host clear it.
    LAssociatedData::SetData(42, &host, &kTimerHandlerKey);
    view.TimerSet(1, 20);
    // TimerDestroy given the host cancels the pending timer and clears the host's associated timer
    // data.
    view.TimerDestroy(&host);
    EXPECT_EQ(LAssociatedData::GetDataForObject(&host, &kTimerHandlerKey), 0u);
    Pump(100);
    EXPECT_EQ(view.fired, 0);
}

TEST_F(TimersTest, NotificationsFromAWorkerArriveOnTheMainThreadInOrder) {
    struct Receiver : LQueuedNotifyDataHandler {
        std::vector<std::pair<unsigned, unsigned long>> got;
        std::thread::id thread;
        // Records the id with the first data byte when there is data, else the length, and the
        // thread it ran on.
        void EvNotify(unsigned id, const void* data, unsigned long length) override {
            thread = std::this_thread::get_id();
            got.emplace_back(id, data != nullptr ? static_cast<const unsigned char*>(data)[0] : length);
        }
    } receiver;
    struct Ping : LThreadQueuedNotify {
        int calls = 0;
        void EvNotify() override { ++calls; }
    } ping;
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(receiver);
    std::thread worker([&] {
        unsigned char byte = 9;
        sender.NotifyData(7);
        sender.PostNotify(8, nullptr, 42);
        sender.NotifyData(10, &byte, 1);
        byte = 0;  // the post copied it
        ping.PostQueueNotify();
    });
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return receiver.got.size() == 3 && ping.calls == 1; }));
    // The last recorded notification ran on the test's thread, not on the worker.
    EXPECT_EQ(receiver.thread, std::this_thread::get_id());
    // The pairs follow send order: NotifyData(7) carries no data and length 0, PostNotify(8)
    // carries length 42, and NotifyData(10) gives the byte 9 although the worker set it to 0 right
    // after.
    const std::vector<std::pair<unsigned, unsigned long>> expected = {{7, 0}, {8, 42}, {10, 9}};
    EXPECT_EQ(receiver.got, expected);
}

}  // namespace
