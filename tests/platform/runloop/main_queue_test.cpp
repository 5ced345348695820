/*
 * Tests MainQueue, which carries work posted from any thread to the main loop and runs it there.
 * Each test builds its own queue and posts closures that record into local vectors or counters. It
 * then turns the loop through DispatchUntil, DispatchPending or MainLoop::Iterate and checks run
 * order, the running thread, and whether dropped work is destroyed without running. A Sentinel
 * token captured by value shows whether any copy of a closure still exists, because use_count
 * falls back to one once every copy is gone.
 */
#include "platform/runloop/main_queue.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runloop/main_loop.h"
#include "platform/runloop/main_thread.h"
#include "tests/platform/runloop/loop_wait.h"

namespace zephon::runloop {
namespace {

using Steps = std::vector<std::string>;

// Counts how many of its kind were destroyed; a copy made by std::function
// shares the count through the token.
struct Sentinel {
    // Each closure that captures the token by value adds one to use_count, and the sentinel itself
    // always holds one.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // One post raises use_count to 2, so Alive is true. Once the queue has destroyed every copy it
    // is back to 1 and Alive is false.
    bool Alive() const { return token.use_count() > 1; }
};

struct Producers {
    int threads;
    int postsEach;
};

TEST(MainQueue, PostsFromManyThreadsAllArriveInEachThreadsOrder) {
    // The three loads give 1000, 2000 and 2000 posts in total, with more threads and fewer posts
    // each.
    const Producers cases[] = {{1, 1000}, {4, 500}, {8, 250}};
    for (const Producers& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads x " << c.postsEach);
        MainQueue queue;
        std::vector<std::vector<int>> received(c.threads);
        // total and offMain are changed only inside posted work, which the test expects to run on
        // the main thread, so no lock guards them.
        int total = 0;
        int offMain = 0;
        std::vector<std::thread> producers;
        for (int t = 0; t < c.threads; ++t) {
            // t is captured by value because the loop variable moves on. queue, received and c are
            // captured by reference; they outlive the producers because the producers are joined
            // before this iteration ends.
            producers.emplace_back([&, t] {
                for (int i = 0; i < c.postsEach; ++i) {
                    queue.Post([&, t, i] {
                        received[t].push_back(i);
                        ++total;
                        if (!IsMainThread()) ++offMain;
                    });
                }
            });
        }
        // Dispatch while the producers post, so the queue is served under load.
        const int expected = c.threads * c.postsEach;
        // The predicate is read only on this dispatching thread, the same thread that runs the
        // work that changes total.
        EXPECT_TRUE(test::DispatchUntil([&] { return total == expected; }));
        // Joining after total reached expected is quick, since every post has already been made
        // and run.
        for (std::thread& p : producers) p.join();
        EXPECT_EQ(offMain, 0);
        for (int t = 0; t < c.threads; ++t) {
            ASSERT_EQ(received[t].size(), static_cast<size_t>(c.postsEach));
            // Only the order within each thread is checked: received[t] must read 0, 1, ...,
            // postsEach-1. How threads interleave is left free.
            for (int i = 0; i < c.postsEach; ++i) ASSERT_EQ(received[t][i], i) << "thread " << t;
        }
    }
}

TEST(MainQueue, PostsThatFollowEachOtherAcrossThreadsKeepTheirOrder) {
    MainQueue queue;
    Steps steps;
    // Each worker is joined before the next post is made, so the three posts are ordered in time.
    // The test expects the queue to keep that order across threads.
    std::thread([&] { queue.Post([&] { steps.push_back("first worker"); }); }).join();
    queue.Post([&] { steps.push_back("main"); });
    std::thread([&] { queue.Post([&] { steps.push_back("second worker"); }); }).join();
    EXPECT_TRUE(test::DispatchUntil([&] { return steps.size() == 3; }));
    EXPECT_EQ(steps, (Steps{"first worker", "main", "second worker"}));
}

TEST(MainQueue, PostFromTheMainThreadRunsOnALaterIteration) {
    MainQueue queue;
    Steps steps;
    // Each Iterate call is expected to run only work queued before it began, so the post made
    // inside "outer" waits for the second call.
    queue.Post([&] {
        steps.push_back("outer");
        queue.Post([&] { steps.push_back("posted by outer"); });
        steps.push_back("outer returns");
    });
    EXPECT_TRUE(steps.empty());  // not run inline by the post itself
    ASSERT_TRUE(MainLoop::Iterate(false));
    EXPECT_EQ(steps, (Steps{"outer", "outer returns"}));
    ASSERT_TRUE(MainLoop::Iterate(false));
    EXPECT_EQ(steps, (Steps{"outer", "outer returns", "posted by outer"}));
}

TEST(MainQueue, PostsRunInsideANestedLoopInOrder) {
    MainQueue queue;
    MainLoop inner;
    Steps steps;
    // The outer work runs the nested loop inner. "posted before", queued ahead of "posted inside",
    // must run inside that nested loop first. Then "posted inside" quits it, and the outer work
    // resumes.
    queue.Post([&] {
        steps.push_back("opens nested loop");
        queue.Post([&] {
            steps.push_back("posted inside");
            inner.Quit();
        });
        // A nested loop that never quits still adds a step here, so the size check is met and the
        // order check reports the timeout instead of hanging.
        if (!test::RunBounded(inner)) steps.push_back("nested loop timed out");
        steps.push_back("nested loop ended");
    });
    queue.Post([&] { steps.push_back("posted before"); });
    EXPECT_TRUE(test::DispatchUntil([&] { return steps.size() == 4; }));
    EXPECT_EQ(steps, (Steps{"opens nested loop", "posted before", "posted inside", "nested loop ended"}));
}

enum class Teardown { Close, Destroy };

// Closing and destroying the queue must each release all four pending closures, including the one
// posted from another thread, without running any of them.
TEST(MainQueue, PendingWorkIsDestroyedUnrunAtTeardown) {
    const Teardown cases[] = {Teardown::Close, Teardown::Destroy};
    for (Teardown teardown : cases) {
        SCOPED_TRACE(teardown == Teardown::Close ? "close" : "destroy");
        auto queue = std::make_unique<MainQueue>();
        Sentinel sentinel;
        int ran = 0;
        // token = sentinel.token gives each closure its own reference, so Alive tracks whether any
        // of them survives.
        for (int i = 0; i < 3; ++i) queue->Post([&ran, token = sentinel.token] { ++ran; });
        std::thread([&] { queue->Post([&ran, token = sentinel.token] { ++ran; }); }).join();
        ASSERT_TRUE(sentinel.Alive());

        if (teardown == Teardown::Close) queue->Close();
        else queue.reset();

        EXPECT_FALSE(sentinel.Alive());
        // Dispatching afterwards shows that nothing queued before the teardown is left to run
        // later.
        test::DispatchPending();
        EXPECT_EQ(ran, 0);
    }
}

// After the loop has quit, a post from a worker is still accepted (Post returns true) and kept
// unrun until Close destroys it.
TEST(MainQueue, PostsAfterTheLoopEndedWaitUntilTeardown) {
    MainQueue queue;
    MainLoop loop;
    queue.Post([&] { loop.Quit(); });
    ASSERT_TRUE(test::RunBounded(loop));

    Sentinel sentinel;
    bool ran = false;
    std::thread([&] { EXPECT_TRUE(queue.Post([&ran, token = sentinel.token] { ran = true; })); }).join();
    EXPECT_TRUE(sentinel.Alive());
    queue.Close();
    EXPECT_FALSE(sentinel.Alive());
    EXPECT_FALSE(ran);
}

// Post on a closed queue returns false and destroys the closure before it returns, since Alive is
// already false on the next line.
TEST(MainQueue, PostsToAClosedQueueAreDroppedAtOnce) {
    MainQueue queue;
    queue.Close();
    EXPECT_TRUE(queue.IsClosed());
    Sentinel sentinel;
    bool ran = false;
    EXPECT_FALSE(queue.Post([&ran, token = sentinel.token] { ran = true; }));
    EXPECT_FALSE(sentinel.Alive());
    test::DispatchPending();
    EXPECT_FALSE(ran);
}

// An empty std::function is refused, and the loop is expected to find nothing queued.
TEST(MainQueue, EmptyWorkIsRefused) {
    MainQueue queue;
    EXPECT_FALSE(queue.Post(std::function<void()>()));
    EXPECT_FALSE(MainLoop::Iterate(false));
}

// Work that posts from its destructor, as an owner released by dropped work may.
struct PostsWhenDestroyed {
    // Holds raw pointers, so the queue and the flag must outlive this object.
    PostsWhenDestroyed(MainQueue* q, bool* accepted) : queue(q), postAccepted(accepted) {}
    // Records whether the queue accepted the post made during destruction.
    ~PostsWhenDestroyed() { *postAccepted = queue->Post([] {}); }
    MainQueue* queue;
    bool* postAccepted;
};

// After owner.reset, the pending closure holds the only reference. Close destroys that closure,
// whose destructor posts to the queue being closed. The test expects that post to be refused and
// Close to return.
TEST(MainQueue, DestructorsOfDroppedWorkMayPostWithoutDeadlock) {
    MainQueue queue;
    // Starts true, so a false result proves the destructor ran and its post was refused.
    bool postAccepted = true;
    auto owner = std::make_shared<PostsWhenDestroyed>(&queue, &postAccepted);
    queue.Post([owner] {});
    owner.reset();
    queue.Close();
    EXPECT_FALSE(postAccepted);
}

TEST(MainQueue, WorkMayDestroyItsOwnQueue) {
    auto queue = std::make_unique<MainQueue>();
    Sentinel later;
    bool laterRan = false;
    // The first work destroys the queue while it runs; the second work must then be destroyed
    // unrun.
    queue->Post([&] { queue.reset(); });
    queue->Post([&laterRan, token = later.token] { laterRan = true; });
    // The predicate reads the unique_ptr itself, which becomes null inside the first work.
    EXPECT_TRUE(test::DispatchUntil([&] { return queue == nullptr; }));
    test::DispatchPending();
    EXPECT_FALSE(laterRan);
    EXPECT_FALSE(later.Alive());
}

TEST(MainQueue, ApplicationQueueDeliversToTheMainThread) {
    // Application returns the same instance on every call.
    EXPECT_EQ(&MainQueue::Application(), &MainQueue::Application());
    bool onMain = false;
    bool ran = false;
    std::thread([&] {
        // PostToMainThread is called from a worker; the work must still run on the main thread.
        EXPECT_TRUE(PostToMainThread([&] {
            onMain = IsMainThread();
            ran = true;
        }));
    }).join();
    EXPECT_TRUE(test::DispatchUntil([&] { return ran; }));
    EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace zephon::runloop
