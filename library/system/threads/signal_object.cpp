/*
 * Implements the pipe events: setting one writes a byte to its pipe, clearing drains it, and
 * waiting polls the read end. Every wait goes through LSignalObjectPoll, which keeps the time
 * limit across interruptions and splits waits too long for poll's int time-out. Under the thread
 * sanitizer, sets and successful waits are marked as release and acquire on a per-descriptor
 * token.
 */
#include "library/system/threads/signal_object.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "library/foundation/debug.h"

namespace {

#if defined(__SANITIZE_THREAD__)
// A wait sees a set event through poll(), which the thread sanitizer does not
// take as ordering anything: each set releases, and each wait that finds the
// event set acquires, a token of the event's read end.
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
// Descriptors map onto 65536 tokens by remainder. Two events that share a token only add ordering
// for the sanitizer; they never remove it.
constexpr unsigned kTokens = 65536;
char gTokens[kTokens];
void Released(int fd) { __tsan_release(&gTokens[unsigned(fd) % kTokens]); }
void Acquired(int fd) { __tsan_acquire(&gTokens[unsigned(fd) % kTokens]); }
#else
void Released(int) {}
void Acquired(int) {}
#endif

int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Milliseconds from the monotonic clock: 12 s and 345,678,901 ns give 12345.
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int LSignalObjectPoll(struct pollfd* entries, unsigned long count, unsigned int ms) {
    const bool forever = ms == kLWaitForever;
    const int64_t deadline = MonotonicMs() + ms;
    for (;;) {
        int timeout = -1;
        if (!forever) {
            const int64_t left = deadline - MonotonicMs();
            // Capped at INT_MAX: a wait of 3,000,000,000 ms polls 2,147,483,647 ms first, then the
            // remaining 852,516,353.
            timeout = left <= 0 ? 0 : int(left > INT_MAX ? INT_MAX : left);
        }
        const int ready = poll(entries, nfds_t(count), timeout);
        if (ready > 0) {
            for (unsigned long i = 0; i < count; ++i) {
                if (entries[i].revents & kLPollReadable) Acquired(entries[i].fd);
            }
            return ready;
        }
        if (ready < 0 && errno != EINTR) return -1;
        // An interruption, or the end of one capped piece of a very long wait.
        if (ready == 0 && !forever && deadline - MonotonicMs() <= 0) return 0;
    }
}

void LSignalObjectRef::Signal() const {
    // Released before the write, so the release comes before anything a waiter can see.
    Released(m_readFd);
    const unsigned char one = 1;
    ssize_t written;
    do {
        written = write(m_writeFd, &one, 1);
    } while (written < 0 && errno == EINTR);
}

void LSignalObjectRef::Reset() const {
    // Each set adds a byte; draining in blocks keeps a busy event cheap.
    unsigned char drain[256];
    for (;;) {
        // The read end is non-blocking: an empty pipe fails with EAGAIN, or a closed write end
        // gives 0, and either one ends the drain.
        const ssize_t got = read(m_readFd, drain, sizeof drain);
        if (got > 0) continue;
        if (got < 0 && errno == EINTR) continue;
        return;
    }
}

bool LSignalObjectRef::IsSignaled() const {
    return WaitSignal(0);
}

bool LSignalObjectRef::WaitSignal(unsigned int ms) const {
    pollfd entry{m_readFd, POLLIN, 0};
    // A hangup or error counts as set, so an event whose write end is gone wakes every waiter at
    // once.
    return LSignalObjectPoll(&entry, 1, ms) > 0 && (entry.revents & kLPollReadable) != 0;
}

bool LSignalObjectRef::WaitSignalDual(LSignalObjectRef other, unsigned int ms) const {
    pollfd entries[2] = {{m_readFd, POLLIN, 0}, {other.m_readFd, POLLIN, 0}};
    if (LSignalObjectPoll(entries, 2, ms) <= 0) return false;
    return ((entries[0].revents | entries[1].revents) & kLPollReadable) != 0;
}

bool LSignalObjectRef::WaitSignalTriple(LSignalObjectRef second, LSignalObjectRef third, unsigned int ms) const {
    pollfd entries[3] = {{m_readFd, POLLIN, 0}, {second.m_readFd, POLLIN, 0}, {third.m_readFd, POLLIN, 0}};
    if (LSignalObjectPoll(entries, 3, ms) <= 0) return false;
    return ((entries[0].revents | entries[1].revents | entries[2].revents) & kLPollReadable) != 0;
}

LSignalObject::LSignalObject() {
    int ends[2];
    // Non-blocking ends keep Signal and Reset from waiting; close-on-exec keeps the ends out of
    // programs this process executes.
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        LTRACEUNIXERRORMSG("LSignalObject::LSignalObject ");
        return;
    }
    m_readFd = ends[0];
    m_writeFd = ends[1];
}

LSignalObject::~LSignalObject() {
    if (m_readFd >= 0) close(m_readFd);
    if (m_writeFd >= 0) close(m_writeFd);
}

void LSignalObjectGroup::Add(LSignalObjectRef signal) {
    if (m_count >= kMaxCount) return;
    m_entries[m_count] = pollfd{signal.GetPollFD(), POLLIN, 0};
    ++m_count;
}

void LSignalObjectGroup::Add(const LSignalObjectGroup& other) {
    // Counted first: the other group may be this one.
    const uint64_t count = other.m_count;
    for (uint64_t i = 0; i < count && m_count < kMaxCount; ++i) {
        m_entries[m_count] = pollfd{other.m_entries[i].fd, POLLIN, 0};
        ++m_count;
    }
}

bool LSignalObjectGroup::Select(unsigned int ms) const {
    if (m_count == 0) return false;
    const int ready = LSignalObjectPoll(m_entries, m_count, ms);
    if (ready <= 0) return false;
    for (uint64_t i = 0; i < m_count; ++i) {
        // poll also counts entries that report only other events, such as POLLNVAL for a closed
        // descriptor; those do not make the group set.
        if (m_entries[i].revents & kLPollReadable) return true;
    }
    return false;
}

void LSignalObjectGroup::GetFileDescriptors(LVector<int>& descriptors) const {
    // The descriptors come out in the order the events were added.
    descriptors.SetSizeNoCopy(m_count);
    for (uint64_t i = 0; i < m_count; ++i) descriptors[i] = m_entries[i].fd;
}
