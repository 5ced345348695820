#include "platform/xpc/serial_queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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
    // The user the queue works for, and whether it waits in the pool's
    // list; guarded by the pool's lock.
    bool tagged = false;
    bool reserved = false;
    uint32_t user = 0;
    bool waiting = false;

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
        if (!PushLocked(std::move(queue))) {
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
        if (HasRunnableLocked()) {
            StartThreadLocked();
        }
    }

    // Several queues under one take of the lock.
    void ScheduleMany(std::vector<std::shared_ptr<SerialQueue::State>>& queues) noexcept
    {
        std::unique_lock<std::mutex> lock(mutex_);
        int wakes = 0;
        for (std::shared_ptr<SerialQueue::State>& queue : queues) {
            if (!PushLocked(std::move(queue))) {
                continue; // out of memory: as in Schedule
            }
            if (idle_ - wakes > 0) {
                ++wakes;
            } else if (HasRunnableLocked()) {
                StartThreadLocked();
            }
        }
        lock.unlock();
        for (int i = 0; i < wakes; ++i) {
            wake_.notify_one();
        }
    }

    void SetTenant(SerialQueue::State& queue, uint32_t user, bool reserved) noexcept
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue.waiting) {
            CountWaitingLocked(queue, -1);
        }
        queue.tagged = true;
        queue.user = user;
        queue.reserved = reserved;
        if (queue.waiting) {
            CountWaitingLocked(queue, 1);
        }
    }

private:
    // What a running batch counts against.
    struct Running {
        bool tagged = false;
        bool reserved = false;
        uint32_t user = 0;
    };

    static constexpr int kOrdinaryThreads = SerialQueue::kMaxThreads - SerialQueue::kReservedThreads;
    static constexpr int kMaxThreadsPerReservedTenant = SerialQueue::kMaxThreads / 2;

    // The threads each ordinary user may run now: fewer as more users have
    // work, leaving room for one more.
    int OrdinaryShareLocked() const
    {
        size_t users = ordinaryRunning_.size();
        for (const auto& [user, count] : ordinaryWaiting_) {
            users += ordinaryRunning_.count(user) == 0 ? 1 : 0;
        }
        const int share = kOrdinaryThreads / static_cast<int>(users + 1);
        return std::clamp(share, 1, SerialQueue::kMaxThreadsPerTenant);
    }

    // Counts that cannot be kept (out of memory) leave a user unbounded
    // rather than stop the pool.
    static void Adjust(std::map<uint32_t, int>& counts, uint32_t user, int step) noexcept
    {
        try {
            int& count = counts[user];
            count += step;
            if (count <= 0) {
                counts.erase(user);
            }
        } catch (...) {
        }
    }

    void CountWaitingLocked(const SerialQueue::State& queue, int step) noexcept
    {
        if (queue.tagged && !queue.reserved) {
            Adjust(ordinaryWaiting_, queue.user, step);
        }
    }

    bool PushLocked(std::shared_ptr<SerialQueue::State> queue) noexcept
    {
        SerialQueue::State& state = *queue;
        try {
            ready_.push_back(std::move(queue));
        } catch (...) {
            return false;
        }
        state.waiting = true;
        CountWaitingLocked(state, 1);
        return true;
    }

    static int CountOf(const std::map<uint32_t, int>& counts, uint32_t user)
    {
        auto it = counts.find(user);
        return it == counts.end() ? 0 : it->second;
    }

    bool MayRunLocked(const SerialQueue::State& queue, int share) const
    {
        if (!queue.tagged) {
            return true;
        }
        if (queue.reserved) {
            return CountOf(reservedRunning_, queue.user) < kMaxThreadsPerReservedTenant;
        }
        // Users at work leave a few threads to one that just came (nothing
        // running, this queue alone waiting): shares shrink as users come,
        // but threads taken stay until their tasks are done.
        const int running = CountOf(ordinaryRunning_, queue.user);
        const bool newcomer = running == 0 && CountOf(ordinaryWaiting_, queue.user) <= 1;
        const int room = newcomer ? kOrdinaryThreads : kOrdinaryThreads - SerialQueue::kNewcomerThreads;
        return ordinaryTotal_ < room && running < share;
    }

    // The first waiting queue whose user may have another thread now.
    std::deque<std::shared_ptr<SerialQueue::State>>::iterator FindRunnableLocked()
    {
        const int share = OrdinaryShareLocked();
        return std::find_if(ready_.begin(), ready_.end(),
                            [&](const std::shared_ptr<SerialQueue::State>& queue) { return MayRunLocked(*queue, share); });
    }

    bool HasRunnableLocked() { return FindRunnableLocked() != ready_.end(); }

    void CountRunningLocked(const Running& running, int step) noexcept
    {
        if (!running.tagged) {
            return;
        }
        Adjust(running.reserved ? reservedRunning_ : ordinaryRunning_, running.user, step);
        if (!running.reserved) {
            ordinaryTotal_ += step;
        }
    }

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
            auto found = ready_.end();
            bool woken = wake_.wait_for(lock, std::chrono::seconds(SerialQueue::kIdleSeconds), [&] {
                found = FindRunnableLocked();
                return found != ready_.end();
            });
            --idle_;
            if (!woken) {
                if (first) {
                    continue;
                }
                --threads_;
                return;
            }
            std::shared_ptr<SerialQueue::State> queue = std::move(*found);
            ready_.erase(found);
            queue->waiting = false;
            CountWaitingLocked(*queue, -1);
            const Running running {queue->tagged, queue->reserved, queue->user};
            CountRunningLocked(running, 1);
            // Others waiting while this thread works: one more may help.
            if (idle_ == 0 && HasRunnableLocked()) {
                StartThreadLocked();
            }
            lock.unlock();
            bool more = queue->RunSome();
            if (!more) {
                queue.reset(); // what the tasks captured goes before the lock is taken again
            }
            lock.lock();
            CountRunningLocked(running, -1);
            if (more) {
                // Behind the others that wait; this thread goes on with it
                // when none do, without waking another.
                PushLocked(std::move(queue));
            }
            // A user's thread came free: a queue of it that waited may run.
            if (running.tagged && idle_ > 0 && !ready_.empty()) {
                wake_.notify_one();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<SerialQueue::State>> ready_;
    int threads_ = 0;
    int idle_ = 0;
    // Threads running for each user, and for all ordinary users together;
    // the queues of each ordinary user that wait for a thread.
    std::map<uint32_t, int> ordinaryRunning_;
    std::map<uint32_t, int> ordinaryWaiting_;
    std::map<uint32_t, int> reservedRunning_;
    int ordinaryTotal_ = 0;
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

namespace {

// The queues made runnable on this thread while a batch is open there.
thread_local std::vector<std::shared_ptr<SerialQueue::State>>* tBatch = nullptr;

void Hand(const std::shared_ptr<SerialQueue::State>& state) noexcept
{
    if (tBatch != nullptr) {
        try {
            tBatch->push_back(state);
            return;
        } catch (...) {
            // No room to wait in the batch: handed over at once.
        }
    }
    Pool::Get().Schedule(state);
}

} // namespace

SerialQueue::Batch::Batch() noexcept
{
    if (tBatch == nullptr) {
        tBatch = &queues_;
        open_ = true;
    }
}

SerialQueue::Batch::~Batch()
{
    if (!open_) {
        return;
    }
    tBatch = nullptr;
    if (!queues_.empty()) {
        Pool::Get().ScheduleMany(queues_);
    }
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
    Hand(state_);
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
    Hand(state_);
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
    Hand(state_);
}

void SerialQueue::SetTenant(uint32_t user, bool reserved) noexcept
{
    Pool::Get().SetTenant(*state_, user, reserved);
}

bool SerialQueue::IsCurrent() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->running == std::this_thread::get_id();
}

} // namespace xpc
