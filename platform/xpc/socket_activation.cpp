/*
 * Locates the listening socket a service manager passed to this process and claims it once.
 * FindActivatedSocket works only on the strings and pid it is given; TakeActivatedSocket feeds it
 * the real environment, then checks the descriptor's kind and marks its slot taken under a lock,
 * so that two callers asking for the same service never both get it.
 */
#include "platform/xpc/socket_activation.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bitset>
#include <cstdlib>
#include <mutex>

namespace xpc {

namespace {

// Digits only, no sign, no overflow past the limit.
bool ParseDecimal(const char* text, long limit, long* out)
{
    if (!text || !*text) {
        return false;
    }
    long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        // The check after each digit keeps the value below limit times ten plus nine, so it never
        // overflows a long; with limit 64, "65" fails on its second digit.
        value = value * 10 + (*p - '0');
        if (value > limit) {
            return false;
        }
    }
    *out = value;
    return true;
}

int IndexOfName(const char* names, std::string_view wanted, long count)
{
    std::string_view rest(names);
    // At most count colon-separated names are looked at, so names beyond LISTEN_FDS are ignored,
    // and an empty name between two colons still uses up an index.
    for (long index = 0; index < count; ++index) {
        size_t colon = rest.find(':');
        std::string_view name = rest.substr(0, colon);
        if (name == wanted) {
            return static_cast<int>(index);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return -1;
}

bool IsListeningSeqpacket(int fd)
{
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &length) != 0 || value != AF_UNIX) {
        return false;
    }
    length = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &length) != 0 || value != SOCK_SEQPACKET) {
        return false;
    }
    length = sizeof value;
    return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &value, &length) == 0 && value == 1;
}

} // namespace

int FindActivatedSocket(const char* listenPid, const char* listenFds, const char* fdNames, pid_t self,
                        std::string_view serviceName)
{
    long pid = 0;
    long count = 0;
    if (!ParseDecimal(listenPid, 1L << 30, &pid) || pid != self) {
        return -1;
    }
    if (!ParseDecimal(listenFds, kMaxActivatedFds, &count) || count < 1) {
        return -1;
    }
    if (fdNames && *fdNames) {
        int index = IndexOfName(fdNames, serviceName, count);
        if (index >= 0) {
            return kFirstActivatedFd + index;
        }
    }
    // With no name matching, a lone descriptor is taken to be the service's; with several, none is
    // chosen.
    return count == 1 ? kFirstActivatedFd : -1;
}

int TakeActivatedSocket(std::string_view serviceName)
{
    static std::mutex mutex;
    static std::bitset<kMaxActivatedFds> taken;

    int fd = FindActivatedSocket(std::getenv("LISTEN_PID"), std::getenv("LISTEN_FDS"), std::getenv("LISTEN_FDNAMES"),
                                 ::getpid(), serviceName);
    if (fd < 0) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // The index is below count, which is at most kMaxActivatedFds, so the slot fits the bitset.
    size_t slot = static_cast<size_t>(fd - kFirstActivatedFd);
    if (taken.test(slot) || !IsListeningSeqpacket(fd)) {
        return -1;
    }
    taken.set(slot);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    return fd;
}

} // namespace xpc
