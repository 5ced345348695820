/*
 * Tests LThread, covering stop-aware waits on signals and groups, start and stop order, restarts,
 * priorities, Sleep and the id helpers, and also LDetachedThreadsOwner, which starts detached
 * threads and deletes them. FunctionThread runs a body given by the test, and IdleThread is never
 * started, so its waits only watch its own stop request. Some tests need a right to be refused,
 * such as real-time scheduling or thread creation. These run in a forked child that gives up root
 * and lowers a resource limit. The child then reports through its exit code: 0 means success, 10
 * and 11 mean setup failed, and higher codes name the check that failed.
 */
#include "library/system/threads/thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// A thread that runs the function it is given.
class FunctionThread : public LThread {
public:
    explicit FunctionThread(std::function<void(LThread&)> body) : LThread("test"), m_body(std::move(body)) {}
    // Stopping in the derived destructor ends the thread before m_body, which it calls, is
    // destroyed.
    ~FunctionThread() override { StopThreadNow(); }

    void ThreadFunction() override { m_body(*this); }

private:
    std::function<void(LThread&)> m_body;
};

// A thread that is never started: its waits only poll its stop signal.
class IdleThread : public LThread {
public:
    void ThreadFunction() override {}
};

struct WaitCase {
    const char* name;
    bool signalSet;
    bool stopSet;
    int expected;
};

// Expected LProcessResult values: 0 when the signal is set, 1 when a stop was requested (this also
// wins over a set signal), 2 when the 20 ms pass.
const WaitCase kWaitCases[] = {
    {"signal set", true, false, 0},
    {"stop requested", false, true, 1},
    {"both: the stop wins", true, true, 1},
    {"neither: time-out", false, false, 2},
};

TEST(ThreadWaits, WaitOnASignalAnswersSetStopOrTimeOut) {
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        IdleThread thread;
        LSignalObject signal;
        if (c.signalSet) signal.Signal();
        if (c.stopSet) thread.StopThreadSoon();
        EXPECT_EQ(thread.ProcessWaitSignal(signal, 20), LProcessResult(c.expected));
    }
}

TEST(ThreadWaits, WaitOnAGroupAnswersSetStopOrTimeOut) {
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(c.name);
        IdleThread thread;
        LSignalObject clear;
        LSignalObject signal;
        LSignalObjectGroup group;
        group.Add(clear);
        group.Add(signal);
        if (c.signalSet) signal.Signal();
        if (c.stopSet) thread.StopThreadSoon();
        EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 20), LProcessResult(c.expected));
        // The stop signal the wait watches must not be left behind as a third member of the group.
        EXPECT_EQ(group.GetCount(), 2u);
    }
}

TEST(ThreadWaits, PlainWaitAnswersStopOrTimePassed) {
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        IdleThread thread;
        if (stop) thread.StopThreadSoon();
        EXPECT_EQ(thread.ProcessWait(20), LProcessResult(stop ? 1 : 0));
        EXPECT_EQ(thread.IsToStop(), stop);
    }
}

// The stop signal must not pile up in a group that is waited on again and
// again, nor be lost when the group is full.
TEST(ThreadWaits, AReusedOrFullGroupStillSeesTheStop) {
    IdleThread thread;
    LSignalObject members[LSignalObjectGroup::kMaxCount];
    LSignalObjectGroup group;
    group.Add(members[0]);
    // Three hundred zero-time waits must leave the group with only its one member.
    for (int i = 0; i < 300; ++i) thread.ProcessWaitSignalObjectGroup(group, 0);
    EXPECT_EQ(group.GetCount(), 1u);

    for (unsigned long i = 1; i < LSignalObjectGroup::kMaxCount; ++i) group.Add(members[i]);
    ASSERT_EQ(group.GetCount(), LSignalObjectGroup::kMaxCount);
    thread.StopThreadSoon();
    // With no free slot for the stop signal, a stop must still end the endless wait with 1.
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroupForever(group), LProcessResult(1));
}

TEST(Thread, StartReturnsOnceTheThreadRunsAndStopEndsItsWait) {
    LSignalObject running;
    std::atomic<int> waitResult{-1};
    FunctionThread thread([&](LThread& self) {
        running.Signal();
        waitResult = self.ProcessWaitUntilStopped() == LProcessResult(1) ? 1 : 0;
    });
    EXPECT_FALSE(thread.IsActive());
    thread.StartNormal();
    EXPECT_TRUE(thread.IsActive());
    EXPECT_TRUE(running.WaitSignal(10000));
    // The body is blocked in ProcessWaitUntilStopped, so a 20 ms wait for its end must fail.
    EXPECT_FALSE(thread.WaitToStop(20));
    // Once this returns, the thread must have ended, and its wait must have answered 1.
    thread.StopThreadNow();
    EXPECT_FALSE(thread.IsActive());
    EXPECT_EQ(waitResult, 1);
    EXPECT_TRUE(thread.WaitToStop(0));  // finished: at once
}

TEST(Thread, InsideTheThreadAWaitEndsOnStopOrAfterItsTime) {
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        LSignalObject running;
        std::atomic<int> result{-1};
        FunctionThread thread([&](LThread& self) {
            running.Signal();
            // With a stop, an endless wait must return 1; without one, the 50 ms wait must return
            // 0.
            result = self.ProcessWait(stop ? kLWaitForever : 50) == LProcessResult(1) ? 1 : 0;
        });
        thread.StartNormal();
        ASSERT_TRUE(running.WaitSignal(10000));
        if (stop) thread.StopThreadSoon();
        EXPECT_TRUE(thread.WaitToStop(10000));
        EXPECT_EQ(result, stop ? 1 : 0);
    }
}

TEST(Thread, StartOnARunningThreadDoesNothing) {
    std::atomic<int> runs{0};
    LSignalObject check;
    std::atomic<int> priority{-1};
    FunctionThread thread([&](LThread& self) {
        ++runs;
        self.ProcessWaitSignalForever(check);
        priority = LThread::GetCurrentThreadPriority();
        self.ProcessWaitUntilStopped();
    });
    thread.StartLow();
    // The thread is already running at low priority, so this second start must neither run the
    // body again nor change its priority.
    thread.Start(kLThreadPriorityNormal);
    check.Signal();
    thread.StopThreadSoon();
    thread.WaitToStop();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(priority, kLThreadPriorityLow);
}

TEST(Thread, AFinishedThreadRunsAgainFromTheStart) {
    std::atomic<int> runs{0};
    FunctionThread thread([&](LThread& self) {
        ++runs;
        EXPECT_FALSE(self.IsToStop());  // an earlier stop does not carry over
    });
    for (int i = 1; i <= 3; ++i) {
        // This stop comes before each start, but the body expects IsToStop to be false, so each
        // start must clear earlier stop requests.
        thread.StopThreadSoon();
        thread.StartNormal();
        thread.WaitToStop();
        EXPECT_EQ(runs, i);
        EXPECT_FALSE(thread.IsActive());
    }
}

TEST(Thread, WaitToStopOnAThreadNeverStartedReturnsAtOnce) {
    IdleThread thread;
    // A thread that never started counts as ended, so every wait here returns at once.
    EXPECT_TRUE(thread.WaitToStop(100));
    thread.WaitToStop();
    thread.StopThreadNow();
}

// Stops that race with Start: Start always returns, the thread sees the stop
// when it comes before the thread runs, and the object is never destroyed
// under its thread.
TEST(Thread, AStopFromAnotherThreadDuringStartIsSafe) {
    for (int i = 0; i < 200; ++i) {
        std::atomic<bool> sawStop{false};
        auto thread = std::make_unique<FunctionThread>([&](LThread& self) {
            self.ProcessWaitUntilStopped();
            sawStop = self.IsToStop();
        });
        std::atomic<bool> go{false};
        std::thread stopper([&] {
            while (!go) std::this_thread::yield();
            // The stop may land before, during or after StartNormal.
            thread->StopThreadSoon();
        });
        go = true;
        thread->StartNormal();
        stopper.join();
        // A stop that came before Start is cleared by Start, so this second stop makes sure the
        // thread ends and reset does not hang.
        thread->StopThreadSoon();
        thread.reset();
        EXPECT_TRUE(sawStop);
    }
}

bool RealTimeIsGranted() {
    std::atomic<bool> granted{false};
    std::thread probe([&] {
        sched_param parameter{};
        // The lowest SCHED_FIFO priority is enough to learn whether the process may use real-time
        // scheduling at all.
        parameter.sched_priority = sched_get_priority_min(SCHED_FIFO);
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) == 0;
    });
    probe.join();
    return granted;
}

// Records the priority the thread sees after each change the test makes.
class PriorityProbe {
public:
    PriorityProbe()
        : m_thread([this](LThread& self) {
              // The loop ends once the wait answers anything but 0, which is how a stop ends it.
              while (self.ProcessWaitSignalForever(m_ask) == LProcessResult(0)) {
                  // Resetting before answering makes the next loop wait for the next Ask.
                  m_ask.Reset();
                  m_priority = LThread::GetCurrentThreadPriority();
                  m_answered.Signal();
              }
          }) {}

    LThread& Thread() { return m_thread; }

    int Ask() {
        m_answered.Reset();
        m_ask.Signal();
        // Returns -1 when the thread gives no answer within 10 s.
        return m_answered.WaitSignal(10000) ? m_priority.load() : -1;
    }

private:
    LSignalObject m_ask;
    LSignalObject m_answered;
    std::atomic<int> m_priority{-1};
    // Declared last, so it is built after the signals it uses and destroyed before them.
    FunctionThread m_thread;
};

TEST(ThreadPriority, RealTimeFallsBackQuietlyWhenRefused) {
    // A child process without the right to real-time scheduling.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root is not bound by RLIMIT_RTPRIO, so the child gives up root before it lowers the
        // limit.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        rlimit none{0, 0};
        // A limit of 0 refuses real-time priorities to this unprivileged process.
        if (setrlimit(RLIMIT_RTPRIO, &none) != 0) _exit(11);
        int code = 0;
        {
            PriorityProbe probe;
            probe.Thread().StartNormal();
            // What it had before: a process started under nice runs low.
            const int before = probe.Ask();
            probe.Thread().SetPriorityRealTime();
            // A refused change must leave the priority as it was (code 12) and the thread still
            // running (code 13).
            if (before < 0 || probe.Ask() != before) code = 12;
            if (!probe.Thread().IsActive()) code = 13;
            probe.Thread().StopThreadNow();
            if (probe.Thread().IsActive()) code = 14;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ThreadPriority, ARealTimeThreadGoesBackToNormalAndPassesItsLevelOn) {
    if (!RealTimeIsGranted()) GTEST_SKIP() << "real-time scheduling is refused here";
    PriorityProbe probe;
    probe.Thread().StartNormal();
    EXPECT_EQ(probe.Ask(), kLThreadPriorityNormal);
    probe.Thread().SetPriorityRealTime();
    EXPECT_EQ(probe.Ask(), kLThreadPriorityRealTime);

    std::atomic<int> inherited{-1};
    FunctionThread child([&](LThread&) { inherited = LThread::GetCurrentThreadPriority(); });
    std::atomic<bool> started{false};
    FunctionThread starter([&](LThread& self) {
        // The starter raises itself first, so the child started with StartSame should take on the
        // real-time level.
        self.SetPriorityRealTime();
        child.StartSame();
        child.WaitToStop();
        started = true;
    });
    starter.StartNormal();
    starter.WaitToStop();
    EXPECT_TRUE(started);
    EXPECT_EQ(inherited, kLThreadPriorityRealTime);

    // Lowering the probe's priority must take effect in the running thread.
    probe.Thread().SetPriorityNormal();
    EXPECT_EQ(probe.Ask(), kLThreadPriorityNormal);
}

TEST(ThreadPriority, ALowThreadStartsOthersLow) {
    std::atomic<int> inherited{-1};
    FunctionThread child([&](LThread&) { inherited = LThread::GetCurrentThreadPriority(); });
    std::atomic<int> own{-1};
    FunctionThread starter([&](LThread&) {
        own = LThread::GetCurrentThreadPriority();
        // StartSame from a low-priority thread must start the child low as well.
        child.StartSame();
        child.WaitToStop();
    });
    starter.StartLow();
    starter.WaitToStop();
    EXPECT_EQ(own, kLThreadPriorityLow);
    EXPECT_EQ(inherited, kLThreadPriorityLow);
}

TEST(ThreadPriority, SettingAPriorityOfAThreadNotRunningDoesNothing) {
    IdleThread thread;
    // With no running thread, both calls must leave the object inactive.
    thread.SetPriorityRealTime();
    thread.SetPriority(kLThreadPriorityLow);
    EXPECT_FALSE(thread.IsActive());
}

void IgnoreSignal(int) {}

TEST(ThreadUtilities, SleepSleepsItsWholeTimeThroughSignalHandlers) {
    struct sigaction action {};
    action.sa_handler = IgnoreSignal;  // no SA_RESTART: nanosleep is interrupted
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    const pthread_t sleeper = pthread_self();
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        // Up to five signals are sent, 30 ms apart, all while the 300 ms Sleep is still running.
        for (int i = 0; i < 5 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (!done) pthread_kill(sleeper, SIGUSR1);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    Sleep(300);
    const auto slept = std::chrono::steady_clock::now() - start;
    done = true;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    // Sleep must resume after each interruption, so the whole sleep lasts at least 300 ms.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(slept).count(), 300);
}

TEST(ThreadUtilities, IdsNameTheCallingThreadAndProcess) {
    // GetCurrentThreadId is expected to give the kernel thread id, not a pthread handle.
    EXPECT_EQ(GetCurrentThreadId(), uint32_t(gettid()));
    EXPECT_EQ(GetCurrentProcessId(), int(getpid()));
    EXPECT_TRUE(LIsMainThread());
    uint32_t other = 0;
    bool otherIsMain = true;
    std::thread worker([&] {
        other = GetCurrentThreadId();
        otherIsMain = LIsMainThread();
    });
    worker.join();
    EXPECT_NE(other, GetCurrentThreadId());
    EXPECT_FALSE(otherIsMain);
}

// A detached thread that counts its own end.
class CountedThread : public LDetachedThread {
public:
    CountedThread(std::atomic<int>& ended, bool waitForStop) : m_ended(ended), m_waitForStop(waitForStop) {}
    // Each delete of a CountedThread adds one to m_ended, which is how the tests count deletes.
    ~CountedThread() override {
        StopThreadNow();
        ++m_ended;
    }
    void ThreadFunction() override {
        // When m_waitForStop is set, the thread runs until it is stopped; otherwise it ends at
        // once.
        if (m_waitForStop) ProcessWaitUntilStopped();
    }

private:
    std::atomic<int>& m_ended;
    bool m_waitForStop;
};

bool WaitFor(const std::atomic<int>& value, int wanted) {
    // Polls for up to 10000 sleeps of 1 ms each.
    for (int i = 0; i < 10000 && value != wanted; ++i) Sleep(1);
    return value == wanted;
}

TEST(DetachedThreads, FinishedThreadsDeleteThemselves) {
    std::atomic<int> ended{0};
    LDetachedThreadsOwner owner;
    // The owner takes the pointers, and finished threads must be deleted without any further call.
    for (int i = 0; i < 5; ++i) owner.StartThreadNormal(new CountedThread(ended, false));
    EXPECT_TRUE(WaitFor(ended, 5));
    owner.StopThreadsNow();  // nothing left: returns at once
    EXPECT_EQ(ended, 5);
}

TEST(DetachedThreads, StopThreadsNowStopsAndDeletesRunningThreads) {
    std::atomic<int> ended{0};
    LDetachedThreadsOwner owner;
    for (int i = 0; i < 5; ++i) owner.StartThread(new CountedThread(ended, true), kLThreadPriorityLow);
    // Five running threads are stopped and deleted before this returns.
    owner.StopThreadsNow();
    EXPECT_EQ(ended, 5);
}

// Threads that end while their owner is being destroyed: neither the threads
// nor the owner may be used after they are gone.
TEST(DetachedThreads, AnOwnerMayEndWhileItsThreadsFinish) {
    std::atomic<int> ended{0};
    for (int round = 0; round < 100; ++round) {
        // Each owner is destroyed while its three threads may still be finishing; 100 rounds of 3
        // must give exactly 300 deletes.
        LDetachedThreadsOwner owner;
        for (int i = 0; i < 3; ++i) owner.StartThreadNormal(new CountedThread(ended, false));
    }
    EXPECT_EQ(ended, 300);
}

// A thread that ends when the test lets it.
class GatedThread : public LDetachedThread {
public:
    GatedThread(std::atomic<int>& ended, LSignalObjectRef gate) : m_ended(ended), m_gate(gate) {}
    ~GatedThread() override {
        StopThreadNow();
        ++m_ended;
    }
    // The thread waits on the gate directly, not through a stop-aware wait, so it ends only once
    // the gate is signalled.
    void ThreadFunction() override { m_gate.WaitSignalForever(); }

private:
    std::atomic<int>& m_ended;
    LSignalObjectRef m_gate;
};

// A job that asks to stop from the start.
class StoppedJob : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return true; }
    // Answering 1 from this wait tells the owner that the job is stopping.
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int) override { return 1; }
};

TEST(DetachedThreads, WaitToStopWaitsWithinOneBudget) {
    std::atomic<int> ended{0};
    LSignalObject gate;
    LDetachedThreadsOwner owner;
    for (int i = 0; i < 3; ++i) owner.StartThreadNormal(new GatedThread(ended, gate));
    LProcessInterfaceVoid job;

    EXPECT_FALSE(owner.WaitToStop(job, 0)) << "no time at all";
    EXPECT_FALSE(owner.WaitToStop(job, 50)) << "the threads still run";
    StoppedJob stopped;
    // The owner gives up as soon as the job asks to stop, even with time left.
    EXPECT_FALSE(owner.WaitToStop(stopped, 10000)) << "the job asked to stop";
    EXPECT_EQ(ended, 0) << "every thread is still owned";

    gate.Signal();
    // Once the gate opens, all three threads end and are deleted inside this wait.
    EXPECT_TRUE(owner.WaitToStop(job, 10000));
    EXPECT_EQ(ended, 3);
    EXPECT_TRUE(owner.WaitToStop(job, 0)) << "nothing left";
}

TEST(DetachedThreads, ThreadsLeftByWaitToStopAreStillStoppedWithTheOwner) {
    std::atomic<int> ended{0};
    LSignalObject gate;
    {
        LDetachedThreadsOwner owner;
        owner.StartThreadNormal(new GatedThread(ended, gate));
        owner.StartThreadNormal(new CountedThread(ended, true));
        LProcessInterfaceVoid job;
        EXPECT_FALSE(owner.WaitToStop(job, 20));
        gate.Signal();
    }
    // The gated thread and the thread waiting for a stop are both deleted by the owner's
    // destruction.
    EXPECT_EQ(ended, 2);
}

void* DoNothing(void*) {
    return nullptr;
}

// When no thread can be created, Start returns without waiting and the object
// stays inactive; a detached thread stays listed until its owner deletes it.
TEST(ThreadFailures, AThreadThatCannotBeCreatedIsNeverActive) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        const rlimit none{0, 0};
        // Threads count against RLIMIT_NPROC, so a limit of 0 makes thread creation fail for an
        // unprivileged process.
        if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(11);
        pthread_t probe;
        if (pthread_create(&probe, nullptr, DoNothing, nullptr) == 0) {
            pthread_join(probe, nullptr);
            // Exit code 77 tells the parent to skip the test.
            _exit(77);  // the limit is not enforced here
        }
        int code = 0;
        {
            std::atomic<bool> ran{false};
            FunctionThread thread([&](LThread&) { ran = true; });
            thread.StartNormal();
            // A failed start must return and leave the object inactive (code 12), and it must
            // never run the body (code 14).
            if (thread.IsActive()) code = 12;
            if (!thread.WaitToStop(100)) code = 13;
            thread.StopThreadNow();
            if (ran) code = 14;
        }
        std::atomic<int> ended{0};
        {
            LDetachedThreadsOwner owner;
            owner.StartThreadNormal(new CountedThread(ended, false));
            // The thread that failed to start is not deleted until the owner stops its threads.
            if (ended != 0) code = 15;
            owner.StopThreadsNow();
            if (ended != 1) code = 16;
        }
        {
            // A thread that never started goes without a wait.
            LDetachedThreadsOwner owner;
            owner.StartThreadNormal(new CountedThread(ended, true));
            LProcessInterfaceVoid job;
            // The job would allow 60 s, but a thread that never ran must not be waited for.
            if (!owner.WaitToStop(job, 60000)) code = 17;
            if (ended != 2) code = 18;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Skip if the child could not make thread creation fail.
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "thread creation cannot be refused here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
