/*
 * Tests which thread IsMainThread reports as main. The initial test thread counts as main until
 * RecordMainThread is called on another thread, which then takes over until a thread records
 * itself again.
 */
#include "platform/runloop/main_thread.h"

#include <thread>

#include <gtest/gtest.h>

namespace zephon::runloop {
namespace {

bool IsMainThreadOnWorker() {
    // Starts true, so a false result proves the worker ran and did not see itself as main.
    bool result = true;
    std::thread([&] { result = IsMainThread(); }).join();
    return result;
}

TEST(MainThread, InitialThreadIsMainUntilOneIsRecorded) {
    EXPECT_TRUE(IsMainThread());
    EXPECT_FALSE(IsMainThreadOnWorker());
}

TEST(MainThread, RecordedThreadTakesOver) {
    bool workerSawItselfMain = false;
    bool workerSawInitialMain = true;
    std::thread([&] {
        RecordMainThread();
        workerSawItselfMain = IsMainThread();
    }).join();
    EXPECT_TRUE(workerSawItselfMain);
    EXPECT_FALSE(IsMainThread());

    // Recording the test thread again restores the starting state for later tests in the same
    // process.
    RecordMainThread();
    EXPECT_TRUE(IsMainThread());
    std::thread([&] { workerSawInitialMain = IsMainThread(); }).join();
    EXPECT_FALSE(workerSawInitialMain);
}

}  // namespace
}  // namespace zephon::runloop
