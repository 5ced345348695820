#include "platform/runloop/main_queue.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

#include <glib.h>

namespace zephon::runloop {
// Named, not anonymous: the source below, which the header declares, holds one.
namespace main_queue_detail {

struct Item {
    std::uint64_t sequence;
    std::function<void()> work;
};

struct Queue {
    std::mutex mutex;
    std::deque<Item> items;
    std::uint64_t nextSequence = 0;
    bool closed = false;

    bool HasWork() {
        std::lock_guard<std::mutex> lock(mutex);
        return !closed && !items.empty();
    }
};

}  // namespace main_queue_detail

using main_queue_detail::Item;
using main_queue_detail::Queue;

// A GLib source whose queue lives as long as the source, so a queue closed or
// destroyed from inside its own work stays valid until the dispatch returns.
struct MainQueue::Source {
    GSource base;
    Queue* queue;
};

namespace {

Queue& QueueOf(GSource* source) {
    return *reinterpret_cast<MainQueue::Source*>(source)->queue;
}

gboolean Prepare(GSource* source, gint* timeout) {
    *timeout = -1;
    return QueueOf(source).HasWork();
}

gboolean Check(GSource* source) {
    return QueueOf(source).HasWork();
}

// Runs what was queued when the dispatch began; later posts (also those made
// by this work) wait for the next iteration. A nested loop started by some
// work dispatches the rest first, so the order holds through recursion.
gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
    Queue& queue = QueueOf(source);
    std::uint64_t limit;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        limit = queue.nextSequence;
    }
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(queue.mutex);
            if (queue.closed || queue.items.empty()) break;
            if (queue.items.front().sequence >= limit) break;
            work = std::move(queue.items.front().work);
            queue.items.pop_front();
        }
        work();
    }
    return G_SOURCE_CONTINUE;
}

void Finalize(GSource* source) {
    delete reinterpret_cast<MainQueue::Source*>(source)->queue;
}

GSourceFuncs gQueueFuncs = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

}  // namespace

MainQueue::MainQueue() {
    GSource* source = g_source_new(&gQueueFuncs, sizeof(Source));
    source_ = reinterpret_cast<Source*>(source);
    source_->queue = new Queue;
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_can_recurse(source, TRUE);
    g_source_set_name(source, "main queue");
    g_source_attach(source, nullptr);
}

MainQueue::~MainQueue() {
    Close();
    g_source_unref(&source_->base);
}

bool MainQueue::Post(std::function<void()> work) {
    if (!work) return false;
    Queue& queue = *source_->queue;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.closed) return false;
        queue.items.push_back(Item{queue.nextSequence++, std::move(work)});
    }
    g_main_context_wakeup(nullptr);
    return true;
}

void MainQueue::Close() {
    Queue& queue = *source_->queue;
    std::deque<Item> dropped;
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        if (queue.closed) return;
        queue.closed = true;
        dropped.swap(queue.items);
    }
    g_source_destroy(&source_->base);
    // dropped goes here, outside the lock: its destructors may post again.
}

bool MainQueue::IsClosed() const {
    Queue& queue = *source_->queue;
    std::lock_guard<std::mutex> lock(queue.mutex);
    return queue.closed;
}

MainQueue& MainQueue::Application() {
    static MainQueue* const queue = [] {
        auto* created = new MainQueue;
        std::atexit([] { MainQueue::Application().Close(); });
        return created;
    }();
    return *queue;
}

namespace {

// Made before main, on the main thread. Made by a worker's first post
// instead, it would be attached to the main context while the main thread
// runs that context.
[[maybe_unused]] MainQueue& gApplicationQueue = MainQueue::Application();

}  // namespace

bool PostToMainThread(std::function<void()> work) {
    return MainQueue::Application().Post(std::move(work));
}

}  // namespace zephon::runloop
