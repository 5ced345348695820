/*
 * Delivers a notification without data from any thread to the main thread's run loop. Each queued
 * post holds the shared Companion, not the object itself. The object clears the companion's owner
 * pointer when delivery ends, so a post that runs later finds null and does nothing.
 */
#include "library/system/threads/thread_queued_notify.h"

#include <atomic>

#include "platform/runloop/main_queue.h"
#include "platform/runloop/main_thread.h"

struct LThreadQueuedNotify::Companion {
    explicit Companion(LThreadQueuedNotify* owner) : owner(owner) {}

    // Cleared when delivery ends; queued posts then do nothing.
    std::atomic<LThreadQueuedNotify*> owner;
};

LThreadQueuedNotify::LThreadQueuedNotify() : m_companion(std::make_shared<Companion>(this)) {}

LThreadQueuedNotify::~LThreadQueuedNotify() {
    ThreadQueuedNotifyDestroy();
}

void LThreadQueuedNotify::ThreadQueuedNotifyDestroy() {
    m_companion->owner.store(nullptr);
}

void LThreadQueuedNotify::PostQueueNotify() {
    if (m_companion->owner.load() == nullptr) return;
    if (zephon::runloop::IsMainThread()) {
        EvNotify();
        return;
    }
    zephon::runloop::PostToMainThread([companion = m_companion] {
        LThreadQueuedNotify* owner = companion->owner.load();
        if (owner != nullptr) owner->EvNotify();
    });
}
