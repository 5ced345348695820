#include "library/system/threads/thread.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "library/foundation/debug.h"
#include "platform/runloop/main_thread.h"

namespace {

// Real time for the audio threads: a modest SCHED_FIFO level that stays below
// the system's own interrupt and watchdog threads and within the usual
// real-time limits granted to audio users.
constexpr int kRealTimeFifoLevel = 20;
constexpr int kLowNice = 10;

bool SetRealTime(pthread_t thread) {
    sched_param parameter{};
    parameter.sched_priority = kRealTimeFifoLevel;
    return pthread_setschedparam(thread, SCHED_FIFO, &parameter) == 0;
}

bool IsRealTimePolicy(int policy) {
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

}  // namespace

void LThread::Start(int priority) {
    StartWith(priority, &LThread::ThreadRoutine, true);
}

void LThread::StartWith(int priority, Routine routine, bool traceFailure) {
    {
        LLockScope scope(m_lock);
        // A recorded handle means the thread runs: it forgets its handle
        // itself when it ends.
        if (m_hasHandle) return;
        // A run that has tidied up may still be about to set its stopped
        // signal; clearing the signals under it would lose that.
        if (m_started.IsSignaled()) {
            m_stopped.WaitSignalForever();
            WaitForEnd();
        }
        m_stop.Reset();
        m_stopped.Reset();
        m_started.Reset();
        m_active.store(true, std::memory_order_release);
        m_ended.store(false, std::memory_order_relaxed);
        m_priority = priority;
        if (pthread_create(&m_handle, nullptr, routine, this) != 0) {
            if (traceFailure) LTRACEUNIXERRORMSG("LThread::Start: pthread_create failed");
            m_active.store(false, std::memory_order_release);
        } else {
            m_hasHandle = true;
            ProcessWaitSignalForever(m_started);
        }
        // Still under the lock: a detached thread may end and be deleted as
        // soon as it is released.
        SetPriority(priority);
    }
}

void* LThread::ThreadRoutine(void* thread) {
    auto* self = static_cast<LThread*>(thread);
    self->RunThreadFunction();
    self->SignalStopped();
    return nullptr;
}

void LThread::RunThreadFunction() {
    m_threadId.store(int32_t(GetCurrentThreadId()), std::memory_order_release);
    m_started.Signal();
    // Start holds the lock until it has set the priority, so the work
    // begins at the priority it was started with.
    { LLockScope barrier(m_lock); }
    ThreadFunction();
    LLockScope scope(m_lock);
    if (pthread_detach(pthread_self()) != 0) LTRACEUNIXERRORMSG("LThread::ThreadCallback: pthread_detach failed");
    m_active.store(false, std::memory_order_release);
    m_hasHandle = false;
    m_threadId.store(-1, std::memory_order_release);
}

void LThread::SetPriority(int priority) {
    LLockScope scope(m_lock);
    if (!m_hasHandle) return;
    if (priority == kLThreadPriorityRealTime && SetRealTime(m_handle)) return;
    sched_param parameter{};
    if (pthread_setschedparam(m_handle, SCHED_OTHER, &parameter) != 0) {
        LTRACEUNIXERRORMSG("LThread::SetPriority: pthread_setschedparam failed");
        return;
    }
    // A thread whose start was cut short by a stop has not told its id yet.
    const int32_t id = m_threadId.load(std::memory_order_acquire);
    if (id <= 0) return;
    const int nice = priority < kLThreadPriorityNormal ? kLowNice : 0;
    if (setpriority(PRIO_PROCESS, id_t(id), nice) != 0) {
        LTRACEUNIXERRORMSG("LThread::SetPriority: pthread_setschedparam failed");
    }
}

int LThread::GetCurrentThreadPriority() {
    return GetPriority(pthread_self());
}

int LThread::GetPriority(pthread_t thread) {
    int policy = SCHED_OTHER;
    sched_param parameter{};
    if (pthread_getschedparam(thread, &policy, &parameter) != 0) return kLThreadPriorityNormal;
    if (IsRealTimePolicy(policy)) return kLThreadPriorityRealTime;
    if (!pthread_equal(thread, pthread_self())) return kLThreadPriorityNormal;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(GetCurrentThreadId()));
    if (errno == 0 && nice >= kLowNice) return kLThreadPriorityLow;
    return kLThreadPriorityNormal;
}

// A thread that is active has been created and will set its stopped signal;
// one that has set its started signal has run since the last Start.
bool LThread::HasRun() const {
    return m_active.load(std::memory_order_acquire) || m_started.IsSignaled();
}

void LThread::WaitToStop() {
    if (!HasRun()) return;
    m_stopped.WaitSignalForever();
    WaitForEnd();
}

bool LThread::WaitToStop(unsigned int ms) {
    if (!HasRun()) return true;
    if (!m_stopped.WaitSignal(ms)) return false;
    WaitForEnd();
    return true;
}

// Only the few instructions between the stopped signal and the end flag.
void LThread::WaitForEnd() const {
    while (!m_ended.load(std::memory_order_acquire)) sched_yield();
}

void LThread::StopThreadNow() {
    StopThreadSoon();
    WaitToStop();
}

LThread::~LThread() {
    StopThreadNow();
}

LProcessResult LThread::ProcessWait(unsigned int ms) {
    return m_stop.WaitSignal(ms) ? 1 : 0;
}

LProcessResult LThread::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) {
    pollfd entries[2] = {{m_stop.GetPollFD(), POLLIN, 0}, {signal.GetPollFD(), POLLIN, 0}};
    if (LSignalObjectPoll(entries, 2, ms) <= 0) return 2;
    if (entries[0].revents & kLPollReadable) return 1;
    if (entries[1].revents & kLPollReadable) return 0;
    return 2;
}

LProcessResult LThread::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) {
    // The stop signal goes into a wait of its own, not into the caller's
    // group: a reused group would fill up and at last lose the stop signal.
    pollfd entries[LSignalObjectGroup::kMaxCount + 1];
    entries[0] = pollfd{m_stop.GetPollFD(), POLLIN, 0};
    const uint64_t count = group.m_count;
    for (uint64_t i = 0; i < count; ++i) entries[i + 1] = group.m_entries[i];
    const int ready = LSignalObjectPoll(entries, count + 1, ms);
    for (uint64_t i = 0; i < count; ++i) group.m_entries[i].revents = ready > 0 ? entries[i + 1].revents : 0;
    if (ready <= 0) return 2;
    if (entries[0].revents & kLPollReadable) return 1;
    for (uint64_t i = 1; i <= count; ++i) {
        if (entries[i].revents & kLPollReadable) return 0;
    }
    return 2;
}

void LDetachedThread::StartDetached(LDetachedThreadsOwner& owner, int priority) {
    m_owner = &owner;
    StartWith(priority, &LDetachedThread::DetachedRoutine, false);
}

void* LDetachedThread::DetachedRoutine(void* thread) {
    auto* self = static_cast<LDetachedThread*>(thread);
    LDetachedThreadsOwner* owner = self->m_owner;
    self->RunThreadFunction();
    // The owner sets the stopped signal: only once it is done with the list
    // may StopThreadsNow, and with it the owner's destructor, go on.
    owner->Destruct(self);
    return nullptr;
}

LDetachedThreadsOwner::~LDetachedThreadsOwner() {
    StopThreadsNow();
}

void LDetachedThreadsOwner::StartThread(LDetachedThread* thread, int priority) {
    {
        LLockScope scope(m_lock);
        m_threads.AddTop(thread);
    }
    thread->StartDetached(*this, priority);
}

void LDetachedThreadsOwner::StopThreadsSoon() {
    LLockScope scope(m_lock);
    for (LListIterator<LDetachedThread> it(m_threads); it.IsValid(); it.Next()) it->StopThreadSoon();
}

void LDetachedThreadsOwner::StopThreadsNow() {
    StopThreadsSoon();
    for (;;) {
        LDetachedThread* thread;
        {
            LLockScope scope(m_lock);
            thread = m_threads.DetachTop();
        }
        if (thread == nullptr) break;
        thread->StopThreadNow();
        delete thread;
    }
    std::unique_lock<std::mutex> finishing(m_finishingLock);
    m_finishingDone.wait(finishing, [this] { return m_finishing == 0; });
}

bool LDetachedThreadsOwner::WaitToStop(LProcessInterface& job, unsigned int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        LDetachedThread* thread;
        {
            LLockScope scope(m_lock);
            thread = m_threads.DetachTop();
        }
        if (thread == nullptr) {
            // A thread that left the list on its own is still deleting
            // itself: it has not ended until that is done.
            std::unique_lock<std::mutex> finishing(m_finishingLock);
            return m_finishingDone.wait_until(finishing, deadline, [this] { return m_finishing == 0; });
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        bool ended = left.count() >= 1;
        // A thread taken from the list deletes itself no more: it signals
        // its end and leaves the rest to whoever took it.
        if (ended && (thread->IsActive() || thread->GetStartedSignal().IsSignaled())) {
            ended = job.ProcessWaitSignal(thread->GetStoppedSignal(), unsigned(left.count())) == 0;
        }
        if (!ended) {
            LLockScope scope(m_lock);
            m_threads.AddTop(thread);
            return false;
        }
        thread->WaitToStop();
        delete thread;
    }
}

void LDetachedThreadsOwner::Destruct(LDetachedThread* thread) {
    bool found = false;
    {
        LLockScope scope(m_lock);
        for (LListDeleteIterator<LDetachedThread> it(m_threads); it.IsValid(); it.Next()) {
            if (it.GetPtr() != thread) continue;
            it.Detach();
            found = true;
            break;
        }
        if (found) {
            std::lock_guard<std::mutex> finishing(m_finishingLock);
            ++m_finishing;
        }
    }
    // Setting the stopped signal is the last touch of a thread that
    // StopThreadsNow has taken: it deletes the thread as soon as it sees it.
    thread->SignalStopped();
    if (!found) return;
    delete thread;
    // The last touch of the owner: once the count is down, StopThreadsNow
    // may return and the owner be destroyed.
    std::lock_guard<std::mutex> finishing(m_finishingLock);
    if (--m_finishing == 0) m_finishingDone.notify_all();
}

void Sleep(unsigned int ms) {
    timespec wanted{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    timespec left{};
    while (nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

uint32_t GetCurrentThreadId() {
    return uint32_t(gettid());
}

int GetCurrentProcessId() {
    return int(getpid());
}

bool LIsMainThread() {
    return zephon::runloop::IsMainThread();
}
