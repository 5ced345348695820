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
    std::lock_guard<std::mutex> lock(mutex_);
    // Alone, a message larger than the whole budget may still pass.
    const bool guaranteed = (holdsNothing && bytes <= kGuaranteedBytes) || used_ == 0;
    if (!guaranteed && used_ + bytes > limit_) {
        return false;
    }
    used_ += bytes;
    peak_ = std::max(peak_, used_);
    return true;
}

void MemoryBudget::Force(size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    used_ += bytes;
    peak_ = std::max(peak_, used_);
}

void MemoryBudget::Give(size_t bytes)
{
    if (bytes == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    used_ = bytes > used_ ? 0 : used_ - bytes;
    WakeLocked();
    if (peak_ >= kTrimAfterBytes && used_ < peak_ / 8 && !trimPending_) {
        trimPending_ = true;
        queue_.Post([this] {
            // After a while, so that what the burst's connections still hold
            // as they end (their objects, the last messages) is freed too.
            std::this_thread::sleep_for(kTrimDelay);
            ::malloc_trim(0);
            std::lock_guard<std::mutex> again(mutex_);
            trimPending_ = false;
            peak_ = used_;
        });
    }
}

void MemoryBudget::WaitForRoom(std::weak_ptr<BudgetWaiter> waiter, size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    waiters_.push_back({std::move(waiter), bytes});
    // Room may have come while the waiter made up its mind.
    WakeLocked();
}

void MemoryBudget::WakeLocked()
{
    // In the order they came; each is told once its bytes would fit beside
    // those of the ones told before it.
    std::vector<std::weak_ptr<BudgetWaiter>> woken;
    size_t promised = used_;
    auto it = waiters_.begin();
    for (; it != waiters_.end() && (promised == 0 || promised + it->bytes <= limit_); ++it) {
        promised += it->bytes;
        woken.push_back(std::move(it->waiter));
    }
    if (woken.empty()) {
        return;
    }
    waiters_.erase(waiters_.begin(), it);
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
    std::lock_guard<std::mutex> lock(mutex_);
    return used_ + bytes <= limit_;
}

size_t MemoryBudget::Used() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return used_;
}

size_t MemoryBudget::Limit() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return limit_;
}

void MemoryBudget::SetLimit(size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    limit_ = bytes;
    WakeLocked();
}

} // namespace xpc
