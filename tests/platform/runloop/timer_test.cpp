/*
 * Tests Timer, a handle that arms one-shot or repeating callbacks which fire on the main thread as
 * the loop is turned. Each test arms a timer, drives the loop with DispatchUntil until the
 * callback shows up, then runs DispatchFor for a further kWindowMs to catch stray fires. The cases
 * cover cancelling or destroying the handle from inside the callback or from another thread,
 * re-arming, moving the handle, and arming with an empty callback.
 */
#include "platform/runloop/timer.h"

#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/runloop/main_thread.h"
#include "tests/platform/runloop/loop_wait.h"

namespace zephon::runloop {
namespace {

// Long enough for a timer that should not fire any more to show itself.
constexpr unsigned int kWindowMs = 100;

TEST(Timer, OneShotFiresOnceOnTheMainThread) {
    for (unsigned int ms : {0u, 1u, 25u}) {
        SCOPED_TRACE(testing::Message() << ms << " ms");
        Timer timer;
        int fired = 0;
        bool onMain = false;
        timer.Start(ms, [&] {
            ++fired;
            onMain = IsMainThread();
        });
        // Even at 0 ms, Start does not run the callback itself; the timer stays armed until the
        // loop fires it.
        EXPECT_TRUE(timer.IsArmed());
        EXPECT_TRUE(test::DispatchUntil([&] { return fired > 0; }));
        EXPECT_TRUE(onMain);
        // A one-shot disarms itself once it has fired.
        EXPECT_FALSE(timer.IsArmed());
        // Waits the delay plus the window, e.g. 25 + 100 = 125 ms, so a second fire would have
        // shown up.
        test::DispatchFor(ms + kWindowMs);
        EXPECT_EQ(fired, 1);
    }
}

TEST(Timer, RepeatingFiresUntilCancelled) {
    Timer timer;
    int fired = 0;
    timer.StartRepeating(5, [&] { ++fired; });
    EXPECT_TRUE(test::DispatchUntil([&] { return fired >= 3; }));
    // A repeating timer stays armed between fires.
    EXPECT_TRUE(timer.IsArmed());
    timer.Cancel();
    EXPECT_FALSE(timer.IsArmed());
    // Taken right after Cancel, so any later change in fired would be a fire after cancellation.
    const int atCancel = fired;
    test::DispatchFor(kWindowMs);
    EXPECT_EQ(fired, atCancel);
}

enum class Kind { OneShot, Repeating };

// Picks Start or StartRepeating, so one test body covers both kinds.
void StartAs(Timer& timer, Kind kind, unsigned int ms, std::function<void()> fire) {
    if (kind == Kind::OneShot) timer.Start(ms, std::move(fire));
    else timer.StartRepeating(ms, std::move(fire));
}

TEST(Timer, CancelInsideItsOwnCallbackStopsIt) {
    for (Kind kind : {Kind::OneShot, Kind::Repeating}) {
        SCOPED_TRACE(kind == Kind::OneShot ? "one-shot" : "repeating");
        Timer timer;
        int fired = 0;
        StartAs(timer, kind, 2, [&] {
            ++fired;
            // Cancelling from inside the running callback must also stop a repeating timer after
            // this first fire.
            timer.Cancel();
        });
        EXPECT_TRUE(test::DispatchUntil([&] { return fired > 0; }));
        EXPECT_FALSE(timer.IsArmed());
        test::DispatchFor(kWindowMs);
        EXPECT_EQ(fired, 1);
    }
}

TEST(Timer, DestroyingTheHandleInsideItsOwnCallbackStopsIt) {
    for (Kind kind : {Kind::OneShot, Kind::Repeating}) {
        SCOPED_TRACE(kind == Kind::OneShot ? "one-shot" : "repeating");
        auto timer = std::make_unique<Timer>();
        auto captured = std::make_shared<int>(0);
        std::weak_ptr<int> watch = captured;
        int fired = 0;
        StartAs(*timer, kind, 2, [&, captured] {
            ++fired;
            // Destroys the Timer while its own callback is still executing; the test expects the
            // rest of the callback to keep running.
            timer.reset();
            ++*captured;  // the running callback's captures stay valid
        });
        // Drops the test's reference, leaving the callback's copy as the only owner.
        captured.reset();
        EXPECT_TRUE(test::DispatchUntil([&] { return fired > 0; }));
        test::DispatchFor(kWindowMs);
        EXPECT_EQ(fired, 1);
        // The callback was released after its single run, not kept alive by the destroyed handle.
        EXPECT_TRUE(watch.expired());
    }
}

TEST(Timer, DestroyingTheHandleCancelsIt) {
    for (Kind kind : {Kind::OneShot, Kind::Repeating}) {
        SCOPED_TRACE(kind == Kind::OneShot ? "one-shot" : "repeating");
        int fired = 0;
        auto captured = std::make_shared<int>(0);
        std::weak_ptr<int> watch = captured;
        {
            Timer timer;
            StartAs(timer, kind, 2, [&fired, captured] { ++fired; });
        }
        captured.reset();
        // The Timer was destroyed before its 2 ms passed. An expired watch shows it released its
        // callback at once, not at the time it would have fired.
        EXPECT_TRUE(watch.expired());  // the callback went with the handle
        test::DispatchFor(kWindowMs);
        EXPECT_EQ(fired, 0);
    }
}

TEST(Timer, CancelBeforeItFiresPreventsTheFire) {
    Timer timer;
    int fired = 0;
    timer.Start(2, [&] { ++fired; });
    timer.Cancel();
    EXPECT_FALSE(timer.IsArmed());
    test::DispatchFor(kWindowMs);
    EXPECT_EQ(fired, 0);
    timer.Cancel();  // twice is harmless
}

TEST(Timer, StartingAgainReplacesTheEarlierArming) {
    struct Case {
        const char* name;
        Kind first;
        Kind second;
        int expectedSecondFires;  // at least this many; exactly 1 for a one-shot
    };
    const Case cases[] = {
        {"one-shot then one-shot", Kind::OneShot, Kind::OneShot, 1},
        {"repeating then one-shot", Kind::Repeating, Kind::OneShot, 1},
        {"one-shot then repeating", Kind::OneShot, Kind::Repeating, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        int firstFired = 0;
        int secondFired = 0;
        StartAs(timer, c.first, 2, [&] { ++firstFired; });
        // The second arming replaces the first before either 2 ms delay passes, so the first
        // callback must never run.
        StartAs(timer, c.second, 2, [&] { ++secondFired; });
        EXPECT_TRUE(test::DispatchUntil([&] { return secondFired >= c.expectedSecondFires; }));
        // Cancel stops a repeating second arming, so the count stays fixed during the window.
        timer.Cancel();
        test::DispatchFor(kWindowMs);
        EXPECT_EQ(firstFired, 0);
        // Only a one-shot second arming has an exact count; a repeating one fires as often as
        // timing allows.
        if (c.second == Kind::OneShot) {
            EXPECT_EQ(secondFired, 1);
        }
    }
}

TEST(Timer, RestartingFromItsOwnCallbackMakesItPeriodic) {
    Timer timer;
    int fired = 0;
    // tick captures itself by reference. Each Start copies it, so every arming holds its own copy
    // while tick lives on in the test scope.
    std::function<void()> tick = [&] {
        // Each call counts one fire and re-arms while fired is 1 to 4. At 5 it stops, so the timer
        // ends disarmed.
        if (++fired < 5) timer.Start(2, tick);
    };
    timer.Start(2, tick);
    EXPECT_TRUE(test::DispatchUntil([&] { return fired == 5; }));
    test::DispatchFor(kWindowMs);
    EXPECT_EQ(fired, 5);
    EXPECT_FALSE(timer.IsArmed());
}

TEST(Timer, ArmedFromAnotherThreadFiresOnTheMainThread) {
    Timer timer;
    int fired = 0;
    bool onMain = false;
    std::thread([&] {
        // Armed on a worker that is joined before dispatching; the fire must still come on the
        // main thread.
        timer.Start(2, [&] {
            ++fired;
            onMain = IsMainThread();
        });
    }).join();
    EXPECT_TRUE(test::DispatchUntil([&] { return fired > 0; }));
    EXPECT_TRUE(onMain);
}

TEST(Timer, CancelledFromAnotherThreadBeforeItFires) {
    Timer timer;
    int fired = 0;
    timer.Start(50, [&] { ++fired; });
    // The join ensures the cancel has finished before the loop turns, so the 50 ms arming never
    // gets a chance to fire.
    std::thread([&] { timer.Cancel(); }).join();
    EXPECT_FALSE(timer.IsArmed());
    test::DispatchFor(50 + kWindowMs);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, TheArmingMovesWithTheHandle) {
    int firedMoved = 0;
    int firedReplaced = 0;
    Timer source;
    source.Start(2, [&] { ++firedMoved; });

    // Move construction carries the pending arming and leaves source disarmed.
    Timer constructed(std::move(source));
    EXPECT_FALSE(source.IsArmed());
    EXPECT_TRUE(constructed.IsArmed());

    Timer assigned;
    assigned.StartRepeating(2, [&] { ++firedReplaced; });
    assigned = std::move(constructed);  // cancels what assigned held
    EXPECT_TRUE(assigned.IsArmed());

    EXPECT_TRUE(test::DispatchUntil([&] { return firedMoved > 0; }));
    test::DispatchFor(kWindowMs);
    EXPECT_EQ(firedMoved, 1);
    // No dispatch happened between StartRepeating and the assignment, so a zero count shows the
    // assignment cancelled that arming.
    EXPECT_EQ(firedReplaced, 0);

    // A moved-from handle can be used again.
    int firedAgain = 0;
    source.Start(0, [&] { ++firedAgain; });
    EXPECT_TRUE(test::DispatchUntil([&] { return firedAgain > 0; }));
}

TEST(Timer, StartingWithNoCallbackLeavesItDisarmed) {
    Timer timer;
    int fired = 0;
    timer.Start(2, [&] { ++fired; });
    // Starting with an empty callback still replaces the earlier arming, leaving the timer
    // disarmed.
    timer.Start(2, std::function<void()>());
    EXPECT_FALSE(timer.IsArmed());
    test::DispatchFor(kWindowMs);
    EXPECT_EQ(fired, 0);
}

}  // namespace
}  // namespace zephon::runloop
