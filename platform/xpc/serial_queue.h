#pragma once
#include <functional>
#include <memory>

namespace xpc {

// Runs tasks one at a time, in the order they were posted, on a thread of its
// own (started with the first task). Destroying the queue never waits: the
// tasks still queued run (suspended or not) and then the thread ends, so a
// queue may be destroyed from one of its own tasks or while a task blocks on
// a lock the destroying thread holds.
class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void Post(std::function<void()> task);
    // Suspensions are counted; tasks wait while the count is above 0.
    void Suspend();
    void Resume();
    // True on the queue's own thread.
    bool IsCurrent() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace xpc
