#include "platform/xpc/reactor.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/xpc/serial_queue.h"

namespace xpc {

namespace {

// Nice levels the I/O thread goes above the process's.
constexpr int kPriorityBoost = 5;

} // namespace

Reactor& Reactor::Get()
{
    // Never destroyed: connections may still be closing while the process exits.
    static Reactor* reactor = new Reactor();
    return *reactor;
}

Reactor::Reactor() : epoll_(::epoll_create1(EPOLL_CLOEXEC)), spare_(::open("/dev/null", O_RDONLY | O_CLOEXEC))
{
    if (!epoll_.IsValid()) {
        std::perror("epoll_create1");
        std::abort();
    }
    std::thread(&Reactor::Run, this).detach();
}

uint64_t Reactor::Add(int fd, std::weak_ptr<Watcher> watcher, uint32_t events)
{
    uint64_t registration = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        registration = nextRegistration_++;
        watchers_.emplace(registration, std::move(watcher));
    }
    epoll_event ev {};
    ev.events = events | EPOLLONESHOT;
    ev.data.u64 = registration;
    if (::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, fd, &ev) != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        watchers_.erase(registration);
        return 0;
    }
    return registration;
}

bool Reactor::Rearm(uint64_t registration, int fd, uint32_t events)
{
    epoll_event ev {};
    ev.events = events | EPOLLONESHOT;
    ev.data.u64 = registration;
    return ::epoll_ctl(epoll_.Get(), EPOLL_CTL_MOD, fd, &ev) == 0;
}

void Reactor::Remove(uint64_t registration, int fd)
{
    ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
    std::lock_guard<std::mutex> lock(mutex_);
    watchers_.erase(registration);
}

int Reactor::Accept(int listeningFd)
{
    int fd = ::accept4(listeningFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0 || (errno != EMFILE && errno != ENFILE)) {
        return fd;
    }
    std::lock_guard<std::mutex> lock(spareMutex_);
    spare_.Reset();
    int dropped = ::accept4(listeningFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (dropped >= 0) {
        ::close(dropped);
    }
    spare_.Reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    errno = EMFILE;
    return -1;
}

void Reactor::Run()
{
    // Every peer's next request waits for this thread, whose work for each
    // event is short: it goes before the process's other threads where the
    // process may raise a thread's priority (root: the helper).
    errno = 0;
    const int base = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0) {
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), std::max(base - kPriorityBoost, -20));
    }
    epoll_event events[64];
    for (;;) {
        int n = ::epoll_wait(epoll_.Get(), events, 64, -1);
        if (n < 0) {
            continue; // EINTR
        }
        // One take of the lock for the round's watchers, and one of the
        // pool's for the queues their events make runnable.
        std::shared_ptr<Watcher> watchers[64];
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int i = 0; i < n; ++i) {
                auto it = watchers_.find(events[i].data.u64);
                if (it != watchers_.end()) {
                    watchers[i] = it->second.lock();
                }
            }
        }
        SerialQueue::Batch batch;
        for (int i = 0; i < n; ++i) {
            if (watchers[i]) {
                watchers[i]->OnReady(events[i].data.u64, events[i].events);
                watchers[i].reset(); // what it holds goes before the batch's queues are handed over
            }
        }
    }
}

} // namespace xpc
