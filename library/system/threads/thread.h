#pragma once
// Worker threads. An LThread is also the LProcessInterface of the code that
// runs on it: StopThreadSoon makes IsToStop true and cuts every wait of the
// thread short. Start returns once the new thread runs; stopping can wait
// until it has finished.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "library/foundation/list.h"
#include "library/system/threads/debug_thread_names.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/process_interface.h"
#include "library/system/threads/signal_object.h"

constexpr int kLThreadPriorityLow = 4;
constexpr int kLThreadPriorityNormal = 20;
constexpr int kLThreadPriorityRealTime = 91;

class LDetachedThreadsOwner;

// The object must outlive its thread. A derived class stops the thread in its
// own destructor (StopThreadNow): by the time this base's destructor stops it,
// the derived part that ThreadFunction uses is gone.
//
// Only the thread running ThreadFunction calls IsToStop and the waits; other
// threads call Start, the Stop operations, WaitToStop, IsActive and
// SetPriority.
class LThread : public LProcessInterface {
public:
    LThread() = default;
    // The name is for diagnostics only and not kept.
    explicit LThread(const char*) {}
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;

    // Does nothing while the thread runs (its priority stays as it was).
    void Start(int priority);
    void StartLow() { Start(kLThreadPriorityLow); }
    void StartNormal() { Start(kLThreadPriorityNormal); }
    void StartSame() { Start(GetCurrentThreadPriority()); }

    // Real time asks for SCHED_FIFO and falls back quietly to normal when the
    // system refuses; low is nice 10. Nothing happens while no thread runs.
    void SetPriority(int priority);
    void SetPriorityRealTime() { SetPriority(kLThreadPriorityRealTime); }
    void SetPriorityNormal() { SetPriority(kLThreadPriorityNormal); }

    static int GetCurrentThreadPriority();
    // 91 under a real-time policy; 4 for the calling thread when it runs at
    // nice 10 or more; otherwise 20. Another thread's nice cannot be read
    // from its handle, so it reads as 20.
    static int GetPriority(pthread_t thread);

    void StopThreadSoon() { m_stop.Signal(); }
    void WaitToStop();
    bool WaitToStop(unsigned int ms);
    void StopThreadNow();
    bool IsActive() const { return m_active.load(std::memory_order_acquire); }
    // Set once the thread runs, and when its ThreadFunction has returned.
    LSignalObjectRef GetStartedSignal() const { return m_started; }
    LSignalObjectRef GetStoppedSignal() const { return m_stopped; }

    bool IsToStop() override { return m_stop.IsSignaled(); }
    LProcessResult ProcessWait(unsigned int ms) override;
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    // The group is left as it was: the stop signal joins only this wait.
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;

    virtual ~LThread();
    virtual void ThreadFunction() = 0;

protected:
    using Routine = void* (*)(void*);

    // Starts the thread with the given routine; traceFailure says whether a
    // failed creation goes to the trace hook.
    void StartWith(int priority, Routine routine, bool traceFailure);
    // Runs ThreadFunction and tidies up; the caller then sets the stopped
    // signal, the last touch of the object.
    void RunThreadFunction();
    // The last touch of the object by its thread.
    void SignalStopped() {
        m_stopped.Signal();
        m_ended.store(true, std::memory_order_release);
    }

private:
    static void* ThreadRoutine(void* thread);
    bool HasRun() const;
    void WaitForEnd() const;

    pthread_t m_handle{};
    bool m_hasHandle = false;
    std::atomic<int32_t> m_threadId{-1};
    int32_t m_priority = kLThreadPriorityNormal;
    std::atomic<bool> m_active{false};
    // Set right after the stopped signal: a waiter that saw the signal waits
    // for it too, so that nothing the thread does comes after the waiter's
    // next step (such as destroying the object).
    std::atomic<bool> m_ended{false};
    LSignalObject m_stop;
    LSignalObject m_stopped;
    LSignalObject m_started;
    LLockObject m_lock;
};

// A thread that its owner deletes when its ThreadFunction has returned.
class LDetachedThread : public LThread, public LListable {
public:
    LDetachedThread() : LThread("LDetachedThread") {}

    void StartDetached(LDetachedThreadsOwner& owner, int priority);

private:
    friend class LDetachedThreadsOwner;
    static void* DetachedRoutine(void* thread);

    LDetachedThreadsOwner* m_owner = nullptr;
};

// Owns the detached threads it started and deletes each one when it ends,
// or all of them, stopped, in StopThreadsNow.
class LDetachedThreadsOwner {
public:
    LDetachedThreadsOwner() = default;
    ~LDetachedThreadsOwner();
    LDetachedThreadsOwner(const LDetachedThreadsOwner&) = delete;
    LDetachedThreadsOwner& operator=(const LDetachedThreadsOwner&) = delete;

    void StartThread(LDetachedThread* thread, int priority);
    void StartThreadNormal(LDetachedThread* thread) { StartThread(thread, kLThreadPriorityNormal); }
    void StopThreadsSoon();
    void StopThreadsNow();
    // Waits, within one budget of ms, for every owned thread to end; a thread
    // that never started goes at once. True when no thread is left; false
    // when the time ran out or the job asked to stop, with the threads that
    // still run kept.
    bool WaitToStop(LProcessInterface& job, unsigned int ms);

    // Called by a finished thread: deletes it when it is still listed, else
    // hands it to StopThreadsNow, which waits for it.
    void Destruct(LDetachedThread* thread);

private:
    LLockObject m_lock;
    LList<LDetachedThread> m_threads;
    // Threads that left the list and are deleting themselves: StopThreadsNow
    // waits for them too, so nothing of theirs runs once it returns.
    std::mutex m_finishingLock;
    std::condition_variable m_finishingDone;
    int m_finishing = 0;
};

// Sleeps ms milliseconds, also when a signal handler runs meanwhile.
void Sleep(unsigned int ms);
// The kernel's id of the calling thread.
uint32_t GetCurrentThreadId();
int GetCurrentProcessId();
bool LIsMainThread();

inline void LDEBUGTHREADSETNAME(const char* name) {
    LDebugThreadSetName(name);
}
