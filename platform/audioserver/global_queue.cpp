/*
 * Runs queued tasks on one process-wide thread, each at or after its due time. Add files each task
 * under its due time in a multimap and wakes the thread, starting it under the mutex on the first
 * call. Run waits for the earliest task and runs it with the lock released, one task at a time.
 * Tasks due at the same time run in the order they were added.
 */
#include "platform/audioserver/global_queue.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace audioserver {
namespace {

using Clock = std::chrono::steady_clock;

class GlobalQueue {
public:
    void Add(std::function<void()> task, int delayMs) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_started) {
            // Detached: the queue lives as long as the process.
            std::thread([this] { Run(); }).detach();
            m_started = true;
        }
        // A negative delay counts as 0: -5 gives a task due now.
        m_tasks.emplace(Clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs), std::move(task));
        m_wake.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_tasks.empty()) {
                m_wake.wait(lock);
                continue;
            }
            auto first = m_tasks.begin();
            if (Clock::now() < first->first) {
                // The thread also wakes when a task is added, so it checks the first task again
                // instead of assuming it is due.
                m_wake.wait_until(lock, first->first);
                continue;
            }
            std::function<void()> task = std::move(first->second);
            m_tasks.erase(first);
            // Unlocked so that a task may call DispatchGlobal without a deadlock.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::multimap<Clock::time_point, std::function<void()>> m_tasks;
    bool m_started = false;
};

GlobalQueue& Queue() {
    // Never destroyed: tasks may still be queued when the process ends.
    static GlobalQueue* queue = new GlobalQueue;
    return *queue;
}

}  // namespace

void DispatchGlobal(std::function<void()> task, int delayMs) {
    Queue().Add(std::move(task), delayMs);
}

}  // namespace audioserver
