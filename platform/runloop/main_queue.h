#pragma once
// Hand-over of work to the main thread. Every post goes through one queue, so
// work runs in posting order: two posts of one thread are never swapped, and
// a post that happens after another (across threads) runs after it.

#include <functional>

namespace zephon::runloop {

class MainQueue {
public:
    // A queue served by the main context at default priority. Its work also
    // runs inside nested loops, so posts keep flowing during modal runs.
    MainQueue();
    // Closes the queue.
    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // Queues work for the main thread, behind everything posted before it.
    // A post from the main thread waits for a later iteration too, so work
    // never runs inside its poster's call. Any thread; takes only a short
    // lock and never waits for the main thread. Returns false when the queue
    // is closed or the work is empty: the work is destroyed at once, unrun.
    bool Post(std::function<void()> work);

    // Stops serving: pending work is destroyed without running and later
    // posts are dropped. Any thread; the work's destructors run on the caller.
    void Close();

    bool IsClosed() const;

    // The application's queue on the main context. It is closed at process
    // exit (or earlier by Close) and never freed, so threads that still post
    // late have their work dropped instead of touching a dead object.
    static MainQueue& Application();

    struct Source;  // the queue's source on the main context

private:
    Source* source_;
};

// MainQueue::Application().Post(work).
bool PostToMainThread(std::function<void()> work);

}  // namespace zephon::runloop
