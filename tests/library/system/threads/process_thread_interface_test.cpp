/*
 * Tests LProcessThreadInterface, which wraps a parent interface. Each report first goes straight
 * to the parent on the calling thread, then is posted through the job's notify sender to a handler
 * that runs on the main loop. Parent logs what it is told as text. Receiver decodes each posted
 * record by id into the same text form and records each payload length, so the two logs can be
 * compared directly. The handler must be set with SetNotifyHandler before any report is made;
 * without one, reports reach only the parent. DispatchUntil pumps the main loop until the expected
 * number of records has arrived or ten seconds have passed.
 */
#include "library/system/threads/process_thread_interface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/thread.h"
#include "platform/runloop/main_loop.h"

namespace {

// What the parent (the worker thread's own interface) is told.
class Parent : public LProcessInterface {
public:
    // Answers whatever stop holds.
    bool IsToStop() override { return stop; }
    LProcessResult ProcessWait(unsigned int) override { return 0; }
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int) override { return 0; }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup&, unsigned int) override { return 0; }
    void SetError(const char* text) override { reports.push_back(std::string("error ") + text); }
    void SetStatus(const char* text, int line) override {
        reports.push_back("status " + std::to_string(line) + " " + text);
    }
    void SetProgress(double fraction) override { reports.push_back("progress " + std::to_string(fraction)); }
    void SetProgressIndeterminateOn() override { reports.push_back("on"); }
    void SetProgressIndeterminateOff() override { reports.push_back("off"); }

    bool stop = false;
    std::vector<std::string> reports;
};

// The main thread's side: replays each notification as text.
class Receiver : public LQueuedNotifyDataHandler {
public:
    // Payloads are copied out with memcpy rather than cast, so no alignment of the posted bytes is
    // assumed; error payloads are read as NUL-terminated text.
    void EvNotify(unsigned int id, const void* data, unsigned long length) override {
        switch (id) {
            case kLProcessThreadNotifyError:
                reports.push_back(std::string("error ") + static_cast<const char*>(data));
                lengths.push_back(length);
                break;
            case kLProcessThreadNotifyStatus: {
                LProcessThreadStatusRecord record;
                std::memcpy(&record, data, sizeof record);
                reports.push_back("status " + std::to_string(record.line) + " " + record.text);
                lengths.push_back(length);
                break;
            }
            case kLProcessThreadNotifyProgress: {
                double fraction;
                std::memcpy(&fraction, data, sizeof fraction);
                reports.push_back("progress " + std::to_string(fraction));
                lengths.push_back(length);
                break;
            }
            case kLProcessThreadNotifyIndeterminateOn:
                // Indeterminate notifications are expected to carry no data; any pointer is logged
                // differently so a test would notice it.
                reports.push_back(data == nullptr ? "on" : "on with data");
                lengths.push_back(length);
                break;
            case kLProcessThreadNotifyIndeterminateOff:
                reports.push_back(data == nullptr ? "off" : "off with data");
                lengths.push_back(length);
                break;
            default:
                reports.push_back("unknown");
        }
    }

    std::vector<std::string> reports;
    std::vector<unsigned long> lengths;
};

// When an iteration of the loop returns false, it sleeps 1 ms instead of spinning until the
// deadline.
bool DispatchUntil(const Receiver& receiver, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (receiver.reports.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return receiver.reports.size() >= count;
}

TEST(ProcessThreadInterface, ReportsReachTheParentAndThenTheMainThreadInOrder) {
    Parent parent;
    Receiver receiver;
    LProcessThreadInterface job(parent);
    job.GetNotifySender().SetNotifyHandler(receiver);
    std::thread worker([&job] {
        job.SetStatus("Loading", 0);
        job.SetProgressIndeterminateOn();
        job.SetProgress(0.5);
        job.SetProgressIndeterminateOff();
        job.SetStatus2("detail");
        job.SetErrorF("%s is broken", "x.png");
    });
    // Parent calls are made synchronously on the worker, so once it is joined the parent log is
    // complete; the receiver still needs the main loop to run.
    worker.join();
    const std::vector<std::string> expected = {"status 0 Loading", "on", "progress 0.500000", "off",
                                               "status 1 detail", "error x.png is broken"};
    EXPECT_EQ(parent.reports, expected);
    ASSERT_TRUE(DispatchUntil(receiver, expected.size()));
    EXPECT_EQ(receiver.reports, expected);
    // A status record is 264 bytes whatever its text, indeterminate switches carry 0 bytes,
    // progress is an 8-byte double, and the error text "x.png is broken" is 15 characters plus its
    // terminator, which makes 16.
    EXPECT_EQ(receiver.lengths, (std::vector<unsigned long>{264, 0, 8, 0, 264, 16}));
}

TEST(ProcessThreadInterface, ALongStatusIsWholeForTheParentAndCutInThePostedRecord) {
    Parent parent;
    Receiver receiver;
    LProcessThreadInterface job(parent);
    job.GetNotifySender().SetNotifyHandler(receiver);
    const std::string text(300, 's');
    job.SetStatus(text.c_str(), 0);
    ASSERT_EQ(parent.reports.size(), 1u);
    EXPECT_EQ(parent.reports[0], "status 0 " + text);
    ASSERT_TRUE(DispatchUntil(receiver, 1));
    // The parent gets all 300 characters, while the posted record keeps only the first 259.
    EXPECT_EQ(receiver.reports[0], "status 0 " + text.substr(0, 259));
}

TEST(ProcessThreadInterface, StopsAndWaitsComeFromTheWorkerThread) {
    LSignalObject running;
    LSignalObject waited;
    LProcessResult result;
    class Worker : public LThread {
    public:
        Worker(LSignalObject& r, LSignalObject& w, LProcessResult& out) : m_running(r), m_waited(w), m_result(out) {}
        // Stops the thread if a failed ASSERT returns from the test before WaitToStop.
        ~Worker() override { StopThreadNow(); }
        void ThreadFunction() override {
            // The thread itself is the parent, so stop requests made on the LThread reach the job.
            LProcessThreadInterface job(*this);
            m_running.Signal();
            m_result = job.ProcessWaitUntilStopped();
            if (job.IsToStop()) m_waited.Signal();
        }

    private:
        LSignalObject& m_running;
        LSignalObject& m_waited;
        LProcessResult& m_result;
    } worker(running, waited, result);
    worker.StartNormal();
    // Running is set only after the job exists, so the stop request below always finds a job
    // either already waiting or about to wait.
    ASSERT_TRUE(running.WaitSignal(10000));
    worker.StopThreadSoon();
    EXPECT_TRUE(waited.WaitSignal(10000));
    worker.WaitToStop();
    // A wait ended by a stop request answers 1, and IsToStop is true afterwards.
    EXPECT_EQ(result, LProcessResult(1));
}

// No handler is set, so nothing is posted and only the parent hears the error.
TEST(ProcessThreadInterface, WithoutAReceiverReportsGoOnlyToTheParent) {
    Parent parent;
    LProcessThreadInterface job(parent);
    job.SetError("only here");
    EXPECT_EQ(parent.reports, (std::vector<std::string>{"error only here"}));
}

}  // namespace
