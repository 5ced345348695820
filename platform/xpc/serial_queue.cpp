#include "platform/xpc/serial_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace xpc {

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    int suspensions = 0;
    bool stopping = false;
    bool started = false;
    std::thread::id thread;

    static void Run(std::shared_ptr<State> self)
    {
        std::unique_lock<std::mutex> lock(self->mutex);
        for (;;) {
            self->wake.wait(lock, [&] {
                return (!self->tasks.empty() && (self->suspensions == 0 || self->stopping)) ||
                       (self->stopping && self->tasks.empty());
            });
            if (self->tasks.empty()) {
                return; // stopping, nothing left
            }
            std::function<void()> task = std::move(self->tasks.front());
            self->tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr; // what the task captured goes before the lock is taken again
            lock.lock();
        }
    }
};

SerialQueue::SerialQueue() : state_(std::make_shared<State>()) {}

SerialQueue::~SerialQueue()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->wake.notify_all();
}

void SerialQueue::Post(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    if (!state_->started) {
        state_->started = true;
        std::thread thread(State::Run, state_);
        state_->thread = thread.get_id();
        thread.detach();
    }
    state_->wake.notify_all();
}

void SerialQueue::Suspend()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->suspensions;
}

void SerialQueue::Resume()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->suspensions > 0) {
        --state_->suspensions;
    }
    state_->wake.notify_all();
}

bool SerialQueue::IsCurrent() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->started && state_->thread == std::this_thread::get_id();
}

} // namespace xpc
