#include "platform/xpc/serial_queue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace xpc {

namespace {

// A queue runs this many tasks before it lets the others have the thread.
constexpr int kBatch = 16;

} // namespace

struct SerialQueue::State {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    int suspensions = 0;
    bool draining = false;
    // Waiting in the pool or running on one of its threads.
    bool scheduled = false;
    std::thread::id running;

    bool RunnableLocked() const { return !tasks.empty() && (suspensions == 0 || draining); }
    // True when the caller must hand the queue to the pool.
    bool ClaimLocked()
    {
        if (scheduled || !RunnableLocked()) {
            return false;
        }
        scheduled = true;
        return true;
    }
    // Runs a batch; true when the queue has more to run (it stays claimed).
    bool RunSome();
};

namespace {

class Pool {
public:
    static Pool& Get()
    {
        // Never destroyed: queues may still run while the process exits.
        static Pool* pool = new Pool();
        return *pool;
    }

    void Schedule(std::shared_ptr<SerialQueue::State> queue) noexcept
    {
        std::unique_lock<std::mutex> lock(mutex_);
        try {
            ready_.push_back(std::move(queue));
        } catch (...) {
            // Out of memory: the queue stays claimed and runs no more; what
            // it holds is freed with it.
            return;
        }
        if (idle_ > 0) {
            // Woken after the lock is let go, so that the thread does not
            // run only to wait for the lock again.
            lock.unlock();
            wake_.notify_one();
            return;
        }
        StartThreadLocked();
    }

private:
    void StartThreadLocked() noexcept
    {
        if (threads_ >= SerialQueue::kMaxThreads) {
            return; // a busy thread takes the queue when it is done
        }
        try {
            std::thread(&Pool::Work, this, threads_ == 0).detach();
            ++threads_;
        } catch (...) {
            // No thread to be had now (a task limit): the queue waits for a
            // thread that exists, or for the next schedule to try again.
        }
    }

    void Work(bool first)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            bool woken = wake_.wait_for(lock, std::chrono::seconds(SerialQueue::kIdleSeconds),
                                        [&] { return !ready_.empty(); });
            --idle_;
            if (!woken) {
                if (first) {
                    continue;
                }
                --threads_;
                return;
            }
            std::shared_ptr<SerialQueue::State> queue = std::move(ready_.front());
            ready_.pop_front();
            // Others waiting while this thread works: one more may help.
            if (!ready_.empty() && idle_ == 0) {
                StartThreadLocked();
            }
            lock.unlock();
            bool more = queue->RunSome();
            if (!more) {
                queue.reset(); // what the tasks captured goes before the lock is taken again
            }
            lock.lock();
            if (more) {
                // Behind the others that wait; this thread goes on with it
                // when none do, without waking another.
                try {
                    ready_.push_back(std::move(queue));
                } catch (...) {
                }
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<SerialQueue::State>> ready_;
    int threads_ = 0;
    int idle_ = 0;
};

} // namespace

bool SerialQueue::State::RunSome()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (int i = 0; i < kBatch && RunnableLocked(); ++i) {
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        running = std::this_thread::get_id();
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A task that throws loses its own work, not the queue's thread.
        }
        task = nullptr; // what the task captured goes before the lock is taken again
        lock.lock();
        running = std::thread::id();
    }
    if (!RunnableLocked()) {
        scheduled = false;
        return false;
    }
    return true;
}

SerialQueue::SerialQueue() : state_(std::make_shared<State>()) {}

SerialQueue::~SerialQueue()
{
    Drain();
}

void SerialQueue::Post(std::function<void()> task) noexcept
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        try {
            state_->tasks.push_back(std::move(task));
        } catch (...) {
            return;
        }
        if (!state_->ClaimLocked()) {
            return;
        }
    }
    Pool::Get().Schedule(state_);
}

void SerialQueue::Suspend() noexcept
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->suspensions;
}

void SerialQueue::Resume() noexcept
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->suspensions > 0) {
            --state_->suspensions;
        }
        if (!state_->ClaimLocked()) {
            return;
        }
    }
    Pool::Get().Schedule(state_);
}

void SerialQueue::Drain() noexcept
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->draining = true;
        if (!state_->ClaimLocked()) {
            return;
        }
    }
    Pool::Get().Schedule(state_);
}

bool SerialQueue::IsCurrent() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->running == std::this_thread::get_id();
}

} // namespace xpc
