#include "platform/xpc/memory_budget.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace xpc {

namespace {

constexpr auto kTrimDelay = std::chrono::milliseconds(500);

} // namespace

MemoryBudget& MemoryBudget::Get()
{
    // Never destroyed: connections may still give back while the process exits.
    static MemoryBudget* budget = new MemoryBudget();
    return *budget;
}

bool MemoryBudget::Take(size_t bytes, bool holdsNothing)
{
    const size_t limit = limit_.load();
    size_t used = used_.load();
    do {
        // Alone, a message larger than the whole budget may still pass.
        const bool guaranteed = (holdsNothing && bytes <= kGuaranteedBytes) || used == 0;
        if (!guaranteed && used + bytes > limit) {
            return false;
        }
    } while (!used_.compare_exchange_weak(used, used + bytes));
    RaisePeak(used + bytes);
    return true;
}

void MemoryBudget::Force(size_t bytes)
{
    RaisePeak(used_.fetch_add(bytes) + bytes);
}

void MemoryBudget::RaisePeak(size_t used)
{
    size_t peak = peak_.load();
    while (used > peak && !peak_.compare_exchange_weak(peak, used)) {
    }
}

void MemoryBudget::Give(size_t bytes)
{
    if (bytes == 0) {
        return;
    }
    size_t used = used_.load();
    while (!used_.compare_exchange_weak(used, bytes > used ? 0 : used - bytes)) {
    }
    used = bytes > used ? 0 : used - bytes;
    if (waiting_.load()) {
        std::lock_guard<std::mutex> lock(mutex_);
        WakeLocked();
    }
    const size_t peak = peak_.load();
    if (peak >= kTrimAfterBytes && used < peak / 8 && !trimPending_.exchange(true)) {
        // On a queue of its own: the wait must not hold up waking the
        // connections that wait for room.
        trimQueue_.Post([this] {
            // After a while, so that what the burst's connections still hold
            // as they end (their objects, the last messages) is freed too.
            std::this_thread::sleep_for(kTrimDelay);
            ::malloc_trim(0);
            peak_ = used_.load();
            trimPending_ = false;
        });
    }
}

void MemoryBudget::WaitForRoom(std::weak_ptr<BudgetWaiter> waiter, size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    waiters_.push_back({std::move(waiter), bytes});
    waiting_ = true;
    // Room may have come while the waiter made up its mind.
    WakeLocked();
}

void MemoryBudget::WakeLocked()
{
    // In the order they came; each is told once its bytes would fit beside
    // those of the ones told before it.
    std::vector<std::weak_ptr<BudgetWaiter>> woken;
    const size_t limit = limit_.load();
    size_t promised = used_.load();
    auto it = waiters_.begin();
    for (; it != waiters_.end() && (promised == 0 || promised + it->bytes <= limit); ++it) {
        promised += it->bytes;
        woken.push_back(std::move(it->waiter));
    }
    if (woken.empty()) {
        return;
    }
    waiters_.erase(waiters_.begin(), it);
    waiting_ = !waiters_.empty();
    // On the budget's queue, so that no caller's lock is held while the
    // waiters take their own.
    queue_.Post([woken = std::move(woken)] {
        for (const auto& weak : woken) {
            if (auto waiter = weak.lock()) {
                waiter->OnBudgetFreed();
            }
        }
    });
}

bool MemoryBudget::HasRoom(size_t bytes) const
{
    return used_.load() + bytes <= limit_.load();
}

size_t MemoryBudget::Used() const
{
    return used_.load();
}

size_t MemoryBudget::Limit() const
{
    return limit_.load();
}

void MemoryBudget::SetLimit(size_t bytes)
{
    limit_ = bytes;
    std::lock_guard<std::mutex> lock(mutex_);
    WakeLocked();
}

} // namespace xpc
