/*
 * Tests MainLoop's run, quit, nesting and iteration rules. Callbacks are queued with plain GLib
 * idle sources, and the loop runs under RunBounded's time limit, so a loop that never ends fails
 * its test instead of hanging it. Steps vectors record the order in which callbacks ran, and each
 * test compares it with the expected sequence. Helper threads quit or wake the loop from outside,
 * or call into it off the main thread.
 */
#include "platform/runloop/main_loop.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "tests/platform/runloop/loop_wait.h"

namespace zephon::runloop {
namespace {

using Steps = std::vector<std::string>;

// Queues fn on the main context with plain GLib, at default priority.
void Later(std::function<void()> fn) {
    // The function moves to the heap; the destroy notify frees it when the source is removed after
    // its single run.
    auto* held = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// For helper threads: waits (bounded) until loop runs on the main thread.
void WaitUntilRunning(const MainLoop& loop) {
    // Yields for at most 10 seconds, so a loop that never starts lets the helper go on instead of
    // hanging.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!loop.IsRunning() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
}

struct QuitCase {
    const char* name;
    // Arranges for loop to be quit once; runs before Run.
    std::function<void(MainLoop& loop, std::thread& helper)> arrange;
};

TEST(MainLoop, RunEndsOnQuitFromEverySource) {
    const QuitCase cases[] = {
        {"from a callback", [](MainLoop& loop, std::thread&) { Later([&loop] { loop.Quit(); }); }},
        {"before the run starts", [](MainLoop& loop, std::thread&) { loop.Quit(); }},
        {"from another thread",
         [](MainLoop& loop, std::thread& helper) {
             helper = std::thread([&loop] {
                 WaitUntilRunning(loop);
                 loop.Quit();
             });
         }},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        MainLoop loop;
        std::thread helper;
        // arrange runs before the run starts: the quit is queued, already requested, or left to a
        // thread that waits for the run.
        c.arrange(loop, helper);
        EXPECT_TRUE(test::RunBounded(loop));
        if (helper.joinable()) helper.join();
        EXPECT_FALSE(loop.IsRunning());
    }
}

TEST(MainLoop, QuitIsConsumedByTheRunItEnds) {
    MainLoop loop;
    loop.Quit();
    ASSERT_TRUE(test::RunBounded(loop));

    // The second run must not end on the old quit: it ends on the guard only
    // if nothing else quits it, so quit it from a callback after a step.
    Steps steps;
    // The quit is queued only by the first callback, so "ran" is recorded before the second run
    // can end; if the old quit lingered, the run would end first and steps would stay empty.
    Later([&] { steps.push_back("ran"); Later([&] { loop.Quit(); }); });
    EXPECT_TRUE(test::RunBounded(loop));
    EXPECT_EQ(steps, Steps{"ran"});
}

TEST(MainLoop, IsRunningInsideTheRun) {
    MainLoop loop;
    bool runningInside = false;
    Later([&] {
        runningInside = loop.IsRunning();
        loop.Quit();
    });
    EXPECT_TRUE(test::RunBounded(loop));
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(loop.IsRunning());
}

TEST(MainLoop, NestedRunQuitsAndTheOuterRunGoesOn) {
    MainLoop outer;
    MainLoop inner;
    Steps steps;
    Later([&] {
        steps.push_back("outer");
        Later([&] {
            steps.push_back("inner");
            inner.Quit();
        });
        // inner runs nested inside outer's callback, and the queued callback is dispatched inside
        // it.
        if (!test::RunBounded(inner)) steps.push_back("inner timed out");
        steps.push_back("inner ended");
        Later([&] {
            steps.push_back("outer again");
            outer.Quit();
        });
    });
    EXPECT_TRUE(test::RunBounded(outer));
    EXPECT_EQ(steps, (Steps{"outer", "inner", "inner ended", "outer again"}));
}

TEST(MainLoop, QuittingTheOuterRunWaitsForTheNestedOne) {
    MainLoop outer;
    MainLoop inner;
    Steps steps;
    Later([&] {
        Later([&] {
            // Quitting outer while inner runs must not end inner. The next callback still runs
            // inside inner, and outer's run ends only after the nested run returns.
            outer.Quit();
            steps.push_back("outer quit");
            Later([&] {
                steps.push_back("nested still runs");
                inner.Quit();
            });
        });
        if (!test::RunBounded(inner)) steps.push_back("inner timed out");
        steps.push_back("inner ended");
    });
    EXPECT_TRUE(test::RunBounded(outer));
    EXPECT_EQ(steps, (Steps{"outer quit", "nested still runs", "inner ended"}));
}

TEST(MainLoop, RunningTheSameLoopInsideItselfReturnsAtOnce) {
    MainLoop loop;
    bool innerEndedAtOnce = false;
    Later([&] {
        // Running the loop from inside its own run must return without running; the 2-second limit
        // turns a hang into a false result.
        innerEndedAtOnce = test::RunBounded(loop, nullptr, 2000);
        loop.Quit();
    });
    EXPECT_TRUE(test::RunBounded(loop));
    EXPECT_TRUE(innerEndedAtOnce);
}

TEST(MainLoop, RunUntilEndsWhenTheConditionHolds) {
    MainLoop loop;
    bool done = false;
    Later([&] { done = true; });
    EXPECT_TRUE(test::RunBounded(loop, [&] { return done; }));
    EXPECT_FALSE(loop.IsRunning());
}

TEST(MainLoop, RunUntilSeesAConditionSetByAnotherThreadAfterWakeup) {
    MainLoop loop;
    std::atomic<bool> done{false};
    std::thread helper([&] {
        WaitUntilRunning(loop);
        done = true;
        // Wakeup makes the loop check its condition again; the atomic carries the value across
        // threads.
        MainLoop::Wakeup();
    });
    EXPECT_TRUE(test::RunBounded(loop, [&] { return done.load(); }));
    helper.join();
}

TEST(MainLoop, IterateDispatchesWhatIsReady) {
    // Drains whatever earlier tests left queued, so Iterate(false) first has nothing to dispatch.
    test::DispatchPending();
    EXPECT_FALSE(MainLoop::Iterate(false));
    bool ran = false;
    Later([&] { ran = true; });
    EXPECT_TRUE(MainLoop::Iterate(false));
    EXPECT_TRUE(ran);
}

TEST(MainLoop, OffTheMainThreadNothingRuns) {
    bool ran = false;
    Later([&] { ran = true; });
    MainLoop loop;
    bool iterated = true;
    // Off the main thread, Iterate reports nothing and the run returns without starting. The
    // queued callback stays pending until the main thread dispatches it.
    std::thread([&] {
        iterated = MainLoop::Iterate(false);
        test::RunBounded(loop, nullptr, 2000);  // returns at once
    }).join();
    EXPECT_FALSE(iterated);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(loop.IsRunning());
    test::DispatchPending();
    EXPECT_TRUE(ran);
}

TEST(MainLoop, ApplicationLoopIsOneObject) {
    // The same address on each call shows that one object is shared.
    EXPECT_EQ(&MainLoop::Application(), &MainLoop::Application());
    Later([] { MainLoop::Application().Quit(); });
    EXPECT_TRUE(test::RunBounded(MainLoop::Application()));
}

}  // namespace
}  // namespace zephon::runloop
