/*
 * Tests ListenerList, which keeps callbacks under ids returned by Add. Notify delivers a change to
 * every listener in the order they were added, on a thread other than the caller's. Remove blocks
 * until a running call of that listener returns, and after it returns no further call starts. A
 * listener may remove itself from inside its own call.
 */
#include "platform/audio/listener_list.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace zephon::audio {
namespace {

// Polls every 10 ms for up to 500 tries, about five seconds, then checks once more.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(ListenerList, EveryListenerHearsEachChangeOnTheListsOwnThread) {
    ListenerList list;
    std::mutex mutex;
    std::vector<std::pair<int, DeviceChange>> heard;
    std::atomic<bool> onCaller{false};
    const std::thread::id caller = std::this_thread::get_id();
    // Two listeners tagged 1 and 2 record what they hear under a mutex, as their calls come from
    // the list's thread.
    for (int n : {1, 2}) {
        list.Add([&, n](DeviceChange change) {
            if (std::this_thread::get_id() == caller) onCaller.store(true);
            std::lock_guard<std::mutex> lock(mutex);
            heard.emplace_back(n, change);
        });
    }
    list.Notify(DeviceChange::Default);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return heard.size() == 2;
    }));
    // No call ran on the thread that called Notify.
    EXPECT_FALSE(onCaller.load());
    EXPECT_EQ(heard[0], std::make_pair(1, DeviceChange::Default));
    EXPECT_EQ(heard[1], std::make_pair(2, DeviceChange::Default));
}

TEST(ListenerList, RemoveWaitsForARunningCallAndNothingRunsAfterIt) {
    ListenerList list;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    // The listener counts its calls and then stays inside until release is set.
    const int id = list.Add([&](DeviceChange) {
        calls.fetch_add(1);
        inside.store(true);
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        inside.store(false);
    });
    list.Notify(DeviceChange::List);
    ASSERT_TRUE(WaitFor([&] { return inside.load(); }));
    // Another thread sets release after 50 ms. Without it, Remove, which waits for the running
    // call, would never return.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.store(true);
    });
    list.Remove(id);
    // Remove returned only after the call had left.
    EXPECT_FALSE(inside.load());
    releaser.join();
    list.Notify(DeviceChange::Volume);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The Notify made after Remove reached no one.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListenerList, AListenerMayRemoveItself) {
    ListenerList list;
    std::atomic<int> calls{0};
    int id = 0;
    std::atomic<bool> added{false};
    // id is written only after Add returns, so the listener spins on added before it reads id.
    id = list.Add([&](DeviceChange) {
        while (!added.load()) std::this_thread::yield();
        calls.fetch_add(1);
        // Removing itself from inside its own call must return, not wait on the call that is
        // making it.
        list.Remove(id);
    });
    added.store(true);
    list.Notify(DeviceChange::List);
    ASSERT_TRUE(WaitFor([&] { return list.IsEmpty(); }));
    list.Notify(DeviceChange::List);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), 1);
}

}  // namespace
}  // namespace zephon::audio
