#include "library/system/threads/timer_call_back.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "library/system/threads/tick_count.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/timer.h"

namespace {

// Long enough for a fire that must not happen to show itself.
constexpr unsigned int kWindowMs = 150;

// Runs the main loop until done() or until limitMs have passed; the result is
// done().
bool RunUntil(const std::function<bool()>& done, unsigned int limitMs = 10000) {
    bool expired = false;
    zephon::runloop::Timer limit;
    limit.Start(limitMs, [&] { expired = true; });
    zephon::runloop::MainLoop loop;
    loop.RunUntil([&] { return expired || done(); });
    return done();
}

void RunFor(unsigned int ms) {
    RunUntil([] { return false; }, ms);
}

// An object that is not a window and counts its timer's fires.
struct Ticker {
    int fired = 0;
    uint32_t lastFireMS = 0;
    std::function<void(Ticker&)> onFire;

    void tmntfTimer() {
        ++fired;
        lastFireMS = LGetTickCountMS();
        if (onFire) onFire(*this);
    }
};

TEST(TimerCallBack, FiresOncePerSet) {
    for (int ms : {-5, 0, 1, 2, 20}) {
        SCOPED_TRACE(ms);
        Ticker ticker;
        LTimerCallBack<Ticker> timer;
        const uint32_t setMS = LGetTickCountMS();
        timer.TimerSet(ms, &ticker);
        EXPECT_TRUE(RunUntil([&] { return ticker.fired > 0; }));
        // Never early; shorter times are raised to 2 ms.
        EXPECT_GE(uint32_t(ticker.lastFireMS - setMS), uint32_t(ms < 2 ? 2 : ms));
        RunFor(kWindowMs);
        EXPECT_EQ(ticker.fired, 1);
    }
}

// Setting it again before it fires moves the one fire; the deadline counts
// from the last set and the object of the first set stays the target.
TEST(TimerCallBack, SettingAgainMovesTheSingleFire) {
    Ticker first, second;
    LTimerCallBack<Ticker> timer;
    timer.TimerSet(100, &first);
    RunFor(30);
    const uint32_t lastSetMS = LGetTickCountMS();
    timer.TimerSet(100, &second);
    EXPECT_TRUE(RunUntil([&] { return first.fired > 0; }));
    EXPECT_GE(uint32_t(first.lastFireMS - lastSetMS), 100u);  // never early
    RunFor(kWindowMs);
    EXPECT_EQ(first.fired, 1);
    EXPECT_EQ(second.fired, 0);
}

TEST(TimerCallBack, ResetCancelsThePendingFire) {
    Ticker first, second;
    LTimerCallBack<Ticker> timer;
    timer.TimerSet(20, &first);
    timer.TimerReset();
    RunFor(kWindowMs);
    EXPECT_EQ(first.fired, 0);

    // A later set installs a new timer for the object it names.
    timer.TimerSet(2, &second);
    EXPECT_TRUE(RunUntil([&] { return second.fired > 0; }));
    EXPECT_EQ(first.fired, 0);
}

TEST(TimerCallBack, HandlerThatSetsAgainTicksUntilReset) {
    Ticker ticker;
    LTimerCallBack<Ticker> timer;
    ticker.onFire = [&](Ticker& self) {
        if (self.fired < 4) timer.TimerSet(5, &self);
        else timer.TimerReset();
    };
    timer.TimerSet(5, &ticker);
    EXPECT_TRUE(RunUntil([&] { return ticker.fired >= 4; }));
    RunFor(kWindowMs);
    EXPECT_EQ(ticker.fired, 4);
}

TEST(TimerCallBack, DestroyingTheTimerCancelsIt) {
    Ticker ticker;
    {
        LTimerCallBack<Ticker> timer;
        timer.TimerSet(20, &ticker);
    }
    RunFor(kWindowMs);
    EXPECT_EQ(ticker.fired, 0);
}

// Another thread may arm the timer; the fire comes on the main loop's thread.
TEST(TimerCallBack, SetFromAnotherThreadFiresOnTheMainThread) {
    Ticker ticker;
    std::thread::id firedOn;
    ticker.onFire = [&](Ticker&) { firedOn = std::this_thread::get_id(); };
    LTimerCallBack<Ticker> timer;
    std::thread setter([&] { timer.TimerSet(2, &ticker); });
    setter.join();
    EXPECT_TRUE(RunUntil([&] { return ticker.fired > 0; }));
    EXPECT_EQ(firedOn, std::this_thread::get_id());
}

}  // namespace
