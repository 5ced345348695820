#pragma once
// Notifications from worker threads to the main thread. A worker posts an id
// and a copy of some bytes through an LQueuedNotifyDataSender; the paired
// LQueuedNotifyDataHandler receives them on the main thread, in posting order.
//
// A sender holds the handler's companion, a shared token that says whether
// the handler still takes notifications, never the handler itself: a post
// that races the handler's destruction finds the token cleared and is
// dropped instead of reaching freed memory.

#include <atomic>
#include <memory>
#include <mutex>

class LQueuedNotifyDataHandler {
public:
    LQueuedNotifyDataHandler();
    virtual ~LQueuedNotifyDataHandler();
    LQueuedNotifyDataHandler(const LQueuedNotifyDataHandler&) = delete;
    LQueuedNotifyDataHandler& operator=(const LQueuedNotifyDataHandler&) = delete;

    // Ends delivery: notifications still queued and later posts are dropped.
    // On the main thread.
    void QueuedNotifyDataHandlerDestroy();

    // On the main thread. The data lives only during the call; a post without
    // data gives a null pointer and, as length, the number that was posted.
    virtual void EvNotify(unsigned int id, const void* data, unsigned long length) = 0;

    struct Companion;  // outlives the handler while posts are queued

private:
    friend class LQueuedNotifyDataSender;
    const std::shared_ptr<Companion> m_companion;
};

class LQueuedNotifyDataSender {
public:
    LQueuedNotifyDataSender() = default;
    LQueuedNotifyDataSender(const LQueuedNotifyDataSender&) = delete;
    LQueuedNotifyDataSender& operator=(const LQueuedNotifyDataSender&) = delete;

    // Binding and unbinding may happen while a worker posts.
    void SetNotifyHandler(LQueuedNotifyDataHandler& handler);
    void InvalidateNotifyHandler();

    void NotifyData(unsigned int id) { PostNotify(id, nullptr, 0); }
    // An id and a number without data; the number arrives as the length.
    void NotifyData(unsigned int id, unsigned long value) { PostNotify(id, nullptr, value); }
    // Id 0 and the number 0.
    void NotifyData() { PostNotify(0, nullptr, 0); }
    void NotifyData(unsigned int id, const void* data, unsigned long length) { PostNotify(id, data, length); }
    // Bytes that carry something the receiver frees (a pointer to a heap
    // copy): release gets them when they do not reach the handler.
    using Release = void (*)(const void* data, unsigned long length);
    // Copies length bytes of data, when data is not null, so the caller may
    // reuse its buffer at once. Nothing is posted while no handler is set or
    // once the handler has stopped. Any thread; never waits for the main one.
    // Data that is not delivered (refused here, or dropped later because the
    // handler stopped or the queue closed) goes to release, when given, once.
    void PostNotify(unsigned int id, const void* data, unsigned long length, Release release = nullptr);

private:
    // Held only to copy or replace the pointer.
    std::mutex m_companionLock;
    std::shared_ptr<LQueuedNotifyDataHandler::Companion> m_companion;
};
