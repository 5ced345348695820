#pragma once
#include <functional>
#include <memory>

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

    // Most threads the pool runs at once, and how long one waits for work
    // before it ends (the pool's first thread stays).
    static constexpr int kMaxThreads = 16;
    static constexpr int kIdleSeconds = 1;

    // Shared with the pool's threads.
    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace xpc
