#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/xpc/serial_queue.h"

namespace xpc {

// Told when bytes of the budget come free.
class BudgetWaiter {
public:
    virtual ~BudgetWaiter() = default;
    // Runs on the budget's own queue, with no lock of the budget held.
    virtual void OnBudgetFreed() = 0;
};

// One budget for the whole process over what its connections hold in
// memory: messages received and not yet handled (counted at the most they
// can take once decoded) and frames waiting to be sent. Past it no more is
// read and a peer that does not read its replies is dropped, whoever the
// peers are. A connection that holds nothing may still take one small
// message, so that others' load never shuts it out. After a burst the freed
// memory goes back to the system.
class MemoryBudget {
public:
    static MemoryBudget& Get();

    static constexpr size_t kDefaultBytes = 32 * 1024 * 1024;
    static constexpr size_t kGuaranteedBytes = 64 * 1024;
    // A burst that went above this is followed by giving the freed memory
    // back once use has fallen below an eighth of it.
    static constexpr size_t kTrimAfterBytes = 4 * 1024 * 1024;

    // True when the bytes are taken. holdsNothing: the caller has nothing
    // else of the budget, so a message up to kGuaranteedBytes is taken even
    // past the budget.
    bool Take(size_t bytes, bool holdsNothing);
    // Takes the bytes whatever the budget says; for what was already let in.
    void Force(size_t bytes);
    void Give(size_t bytes);
    // The waiter is told once, as soon as the bytes would fit.
    void WaitForRoom(std::weak_ptr<BudgetWaiter> waiter, size_t bytes);
    // True when the bytes would fit now.
    bool HasRoom(size_t bytes) const;

    size_t Used() const;
    size_t Limit() const;
    // A smaller or larger budget (a service sets its own; tests).
    void SetLimit(size_t bytes);

private:
    MemoryBudget() = default;
    void RaisePeak(size_t used);
    void WakeLocked();

    // Counted without a lock: every message passes here.
    std::atomic<size_t> limit_{kDefaultBytes};
    std::atomic<size_t> used_{0};
    // The most used since memory was last given back.
    std::atomic<size_t> peak_{0};
    std::atomic<bool> trimPending_{false};
    std::atomic<bool> waiting_{false};
    // Guards the waiters.
    std::mutex mutex_;
    struct Waiter {
        std::weak_ptr<BudgetWaiter> waiter;
        size_t bytes = 0;
    };
    std::vector<Waiter> waiters_;
    SerialQueue queue_;
    SerialQueue trimQueue_;
};

} // namespace xpc
