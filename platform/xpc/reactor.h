#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/xpc/unique_fd.h"

namespace xpc {

// Something that waits for a descriptor to become readable or writable.
class Watcher {
public:
    virtual ~Watcher() = default;
    // Runs on the I/O thread with the epoll events that fired. Registrations
    // are one-shot: the watcher re-arms when it wants more.
    virtual void OnReady(uint64_t registration, uint32_t events) = 0;
};

// The process's one I/O thread: an epoll loop over every socket of every
// connection and listener. It only accepts, reads and writes (and decodes the
// replies that requests of this process await), and hands a named service's
// peers to their users' queues; messages are decoded and handled on each
// connection's own queue. It lives until the process ends.
class Reactor {
public:
    static Reactor& Get();

    // Registers a descriptor (one-shot, with the events given); 0 on failure.
    // The watcher is held weakly: a registration whose watcher is gone fires
    // into nothing.
    uint64_t Add(int fd, std::weak_ptr<Watcher> watcher, uint32_t events);
    bool Rearm(uint64_t registration, int fd, uint32_t events);
    // Call before closing the descriptor.
    void Remove(uint64_t registration, int fd);

    // accept4 that survives running out of descriptors: the pending peer is
    // then taken and dropped instead of waking the loop again and again.
    int Accept(int listeningFd);

private:
    Reactor();
    void Run();

    UniqueFd epoll_;
    std::mutex mutex_;
    std::unordered_map<uint64_t, std::weak_ptr<Watcher>> watchers_;
    uint64_t nextRegistration_ = 1;
    std::mutex spareMutex_;
    UniqueFd spare_;
};

} // namespace xpc
