/*
 * Checks that reports a worker thread makes through LThreadNotifyInterface reach a display on the
 * main thread, in order and only while the worker object exists. Display records each report as
 * text and notes whether any arrived off the main thread. Worker runs a given function as its
 * thread body. The worker finishes first, and then DispatchUntil drives the main loop until the
 * expected number of reports arrives. The last test does the same for LQueuedNotifyDataSender and
 * its handler.
 */
#include "library/system/threads/thread_notify_interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runloop/main_loop.h"
#include "platform/runloop/main_thread.h"

namespace {

// What reaches the main thread's display.
class Display : public LProcessInterfaceVoid {
public:
    void SetError(const char* text) override { Record("error " + std::string(text)); }
    void SetStatus(const char* text, int line) override {
        Record("status" + std::to_string(line) + " " + text);
    }
    void SetProgress(double fraction) override {
        char text[32];
        snprintf(text, sizeof text, "progress %.2f", fraction);
        Record(text);
    }
    void SetProgressIndeterminateOn() override { Record("indeterminate on"); }
    void SetProgressIndeterminateOff() override { Record("indeterminate off"); }

    std::vector<std::string> seen;
    bool allOnMainThread = true;

private:
    void Record(const std::string& what) {
        // Any report handled on another thread clears the flag for good, so one stray report fails
        // the test.
        if (!zephon::runloop::IsMainThread()) allOnMainThread = false;
        seen.push_back(what);
    }
};

class Worker : public LThreadNotifyInterface {
public:
    Worker(LProcessInterface& display, std::function<void(Worker&)> work)
        : LThreadNotifyInterface(display), work(std::move(work)) {}
    // Stopping here, in the derived destructor, ends the thread before the work function it calls
    // is destroyed.
    ~Worker() override { StopThreadNow(); }
    void ThreadFunction() override { work(*this); }

private:
    std::function<void(Worker&)> work;
};

// Runs the main context until the display has count reports, for at most ten
// seconds.
bool DispatchUntil(const Display& display, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (display.seen.size() < count && std::chrono::steady_clock::now() < deadline) {
        // When Iterate reports false, the loop sleeps for 1 ms instead of spinning until the
        // deadline.
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return display.seen.size() >= count;
}

class ThreadNotifyInterface : public ::testing::Test {
protected:
    // Marks the test's thread as main, so IsMainThread in Record can tell it apart from the
    // worker.
    void SetUp() override { zephon::runloop::RecordMainThread(); }
};

TEST_F(ThreadNotifyInterface, ReportsReachTheDisplayOnTheMainThreadInOrder) {
    Display display;
    Worker worker(display, [](Worker& self) {
        self.SetStatus("first line", 0);
        self.SetStatus("second line", 1);
        // The expected text is "progress 0.99", yet %.2f would print 0.999 as 1.00, so the display
        // must receive a value below 0.995.
        self.SetProgress(0.999);
        self.SetProgress(0.5);
        self.SetProgressIndeterminateOn();
        self.SetProgressIndeterminateOff();
        self.SetError("it failed");
        // The expected list has no "status2 ignored" entry: this report is expected never to
        // arrive.
        self.SetStatus("ignored", 2);
        // A negative fraction is expected to arrive as 0.00.
        self.SetProgress(-1);
    });
    worker.StartNormal();
    // The thread has ended before any dispatch, so all eight reports are still queued for the main
    // loop.
    worker.WaitToStop();
    ASSERT_TRUE(DispatchUntil(display, 8));
    const std::vector<std::string> expected = {
        "status0 first line", "status1 second line", "progress 0.99",     "progress 0.50",
        "indeterminate on",   "indeterminate off",   "error it failed",   "progress 0.00",
    };
    EXPECT_EQ(display.seen, expected);
    EXPECT_TRUE(display.allOnMainThread);
}

TEST_F(ThreadNotifyInterface, StatusTextsAreReadWhenHandled) {
    Display display;
    Worker worker(display, [](Worker& self) {
        self.SetStatus("one", 0);
        self.SetStatus("two", 0);
        // A 300-character text is expected to arrive cut to 259 characters.
        self.SetStatus(std::string(300, 't').c_str(), 0);
    });
    worker.StartNormal();
    worker.WaitToStop();
    ASSERT_TRUE(DispatchUntil(display, 3));
    const std::string last = "status0 " + std::string(259, 't');
    // All three reports show the last text, so the text is read when each report is handled, not
    // copied when it is sent.
    EXPECT_EQ(display.seen, (std::vector<std::string>{last, last, last}));
}

TEST_F(ThreadNotifyInterface, NothingArrivesAfterTheObjectIsGone) {
    Display display;
    {
        Worker worker(display, [](Worker& self) { self.SetError("too late"); });
        worker.StartNormal();
        // The worker is destroyed right after its thread ends, before the main loop runs, so its
        // queued error must be dropped.
        worker.WaitToStop();
    }
    for (int i = 0; i < 20; ++i) {
        zephon::runloop::MainLoop::Iterate(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(display.seen.empty());
}

TEST(QueuedNotifyDataSenderNumbers, NumbersArriveAsTheLength) {
    zephon::runloop::RecordMainThread();
    struct Handler : LQueuedNotifyDataHandler {
        void EvNotify(unsigned int id, const void* data, unsigned long length) override {
            seen.push_back(std::to_string(id) + ":" + (data == nullptr ? "none" : "data") + ":" + std::to_string(length));
        }
        std::vector<std::string> seen;
    } handler;
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(handler);
    std::thread([&] {
        // Expected to arrive as id 3 with no data and a length of 99.
        sender.NotifyData(3, 99);
        // With no arguments, the expected report is id 0, no data and length 0.
        sender.NotifyData();
    }).join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (handler.seen.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"3:none:99", "0:none:0"}));
}

}  // namespace
