#pragma once
// A notification without data from a worker thread to the main thread: the
// worker calls PostQueueNotify and EvNotify runs on the main thread. Called
// on the main thread, PostQueueNotify calls EvNotify at once.

#include <memory>

class LThreadQueuedNotify {
public:
    LThreadQueuedNotify();
    virtual ~LThreadQueuedNotify();
    LThreadQueuedNotify(const LThreadQueuedNotify&) = delete;
    LThreadQueuedNotify& operator=(const LThreadQueuedNotify&) = delete;

    // Any thread. Posts are delivered in posting order; once the object is
    // being destroyed, posts still queued do nothing.
    void PostQueueNotify();
    // On the main thread: ends delivery. The destructor calls it.
    void ThreadQueuedNotifyDestroy();

    virtual void EvNotify() = 0;

    struct Companion;  // outlives the object while posts are queued

private:
    const std::shared_ptr<Companion> m_companion;
};
