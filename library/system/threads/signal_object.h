#pragma once
// Manual-reset events built on non-blocking pipes: a set event is a pipe that
// holds at least one byte, so one poll can watch several events together, or
// an event together with sockets.

#include <poll.h>

#include <cstdint>

#include "library/foundation/vector.h"

// The time-out that waits without limit.
constexpr unsigned int kLWaitForever = 0xFFFFFFFF;

// The returned events that make a descriptor count as set. A pipe whose
// other end is gone reads at once (end of file), so it counts as well.
constexpr short kLPollReadable = POLLIN | POLLHUP | POLLERR;

// poll() for up to ms milliseconds (kLWaitForever: no limit). A signal
// handler that interrupts the wait does not end it: it goes on with the time
// that is left. Returns poll's result: entries ready, 0 on time-out, -1 on
// failure.
int LSignalObjectPoll(struct pollfd* entries, unsigned long count, unsigned int ms);

// The copyable handle of an event: the read and the write end of its pipe.
// Copies share the descriptors; they never own them.
class LSignalObjectRef {
public:
    LSignalObjectRef() = default;
    LSignalObjectRef(const LSignalObjectRef&) = default;
    LSignalObjectRef& operator=(const LSignalObjectRef&) = default;

    // A handle that can be waited on but not set: fd is its read end.
    explicit LSignalObjectRef(int fd) : m_readFd(fd) {}

    // A full pipe fails the write quietly: the event is set all the same.
    void Signal() const;
    void Reset() const;

    bool IsSignaled() const;
    bool WaitSignal(unsigned int ms) const;
    bool WaitSignalForever() const { return WaitSignal(kLWaitForever); }
    bool WaitSignalDual(LSignalObjectRef other, unsigned int ms) const;
    // True when this or one of the two others is set within the time.
    bool WaitSignalTriple(LSignalObjectRef second, LSignalObjectRef third, unsigned int ms) const;

    int GetPollFD() const { return m_readFd; }

protected:
    int32_t m_readFd = -1;
    int32_t m_writeFd = -1;
};

// An event that owns its pipe. When the pipe cannot be created both
// descriptors stay -1: the event is never set and waits on it only time out.
class LSignalObject : public LSignalObjectRef {
public:
    LSignalObject();
    ~LSignalObject();
    LSignalObject(const LSignalObject&) = delete;
    LSignalObject& operator=(const LSignalObject&) = delete;
};

// Up to 256 events waited on together. A 257th is dropped without notice.
class LSignalObjectGroup {
public:
    static constexpr unsigned long kMaxCount = 256;

    LSignalObjectGroup() = default;

    void Add(LSignalObjectRef signal);
    // Appends the other group's events, as many as fit.
    void Add(const LSignalObjectGroup& other);
    uint64_t GetCount() const { return m_count; }

    // False at once for an empty group. The returned events stay in the
    // entries until the next wait.
    bool Select(unsigned int ms) const;
    bool WaitSignalGroup(unsigned int ms) { return Select(ms); }
    bool IsSignaled() const { return Select(0); }

    void GetFileDescriptors(LVector<int>& descriptors) const;

private:
    friend class LThread;  // waits on the members together with its stop signal

    mutable struct pollfd m_entries[kMaxCount] = {};
    uint64_t m_count = 0;
};
