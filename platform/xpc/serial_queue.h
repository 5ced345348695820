#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace xpc {

// Runs tasks one at a time, in the order they were posted, on the threads of
// a small pool shared by every queue of the process: a queue with nothing to
// do holds no thread. Destroying the queue never waits: the tasks still
// queued run (suspended or not), so a queue may be destroyed from one of its
// own tasks or while a task blocks on a lock the destroying thread holds.
// Nothing here throws: a task that cannot be queued is dropped, and one
// waiting for a thread runs once the pool has one.
class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void Post(std::function<void()> task) noexcept;
    // Suspensions are counted; tasks wait while the count is above 0.
    void Suspend() noexcept;
    void Resume() noexcept;
    // From now on suspensions are ignored: what is queued, and what is posted
    // later, runs as soon as a thread is free. For a queue whose owner is
    // gone, so that nothing waits for a resume that never comes.
    void Drain() noexcept;
    // True on the thread running one of this queue's tasks.
    bool IsCurrent() const;
    // The queue works for a user of the process (a peer's uid): each user
    // gets a share of the pool's threads, so one user's busy or blocked
    // tasks never take every thread. Users that the process serves first
    // (reserved) may also use the threads kept back from the others. A
    // queue without a user is the process's own work and shares only the
    // pool's bound.
    void SetTenant(uint32_t user, bool reserved) noexcept;

    // Most threads the pool runs at once, and how long one waits for work
    // before it ends (the pool's first thread stays).
    static constexpr int kMaxThreads = 32;
    static constexpr int kIdleSeconds = 1;
    // Threads that users other than the reserved ones never take, and the
    // most one user runs at once (less when many users have work).
    static constexpr int kReservedThreads = 8;
    static constexpr int kMaxThreadsPerTenant = 4;
    // Threads of the others kept for users that run none yet, one each: as
    // many users may come while the first ones' tasks block.
    static constexpr int kNewcomerThreads = 8;

    // Shared with the pool's threads.
    struct State;

    // While one is open on a thread, the queues that thread makes runnable
    // go to the pool together when it closes, under one take of the pool's
    // lock. For the I/O thread: the pool's threads take that lock all the
    // time, and one preempted holding it would otherwise hold up each of the
    // I/O thread's events in turn. Nested ones leave it to the outermost;
    // the thread must not wait for the tasks it posts meanwhile.
    class Batch {
    public:
        Batch() noexcept;
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::vector<std::shared_ptr<State>> queues_;
        bool open_ = false;
    };

private:
    std::shared_ptr<State> state_;
};

} // namespace xpc
