/*
 * Carries events between processes of one user over Unix-domain sockets in the user's runtime
 * folder. The waiter binds and listens at the name's path, and each accepted connection from the
 * same user counts as one signal. The signal side opens a fresh non-blocking connection for each
 * signal, writes one byte and closes it. Reset drains bytes from a connection. An empty sun_path
 * marks a name without a usable path, and Signal then fails with -1.
 */
#include "library/system/threads/named_signal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "library/foundation/debug.h"
#include "library/system/files/file.h"
#include "library/system/files/runtime_folder.h"
#include "library/system/threads/signal_object.h"

namespace {

// The socket address of a named signal; false when there is no folder or the
// path does not fit the address.
bool MakeAddress(const char* name, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    char folder[kLPathSize];
    LGetUserRuntimeFolder(folder);
    if (folder[0] == 0) return false;
    // For example, folder F and name "ready" give "F/ready".
    const std::string path = std::string(folder) + "/" + name;
    // The path must be shorter than sun_path, which also holds its NUL.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool HasAddress(const sockaddr_un& address) {
    return address.sun_path[0] != '\0';
}

// SO_PEERCRED gives the connecting process's uid; any failure to read it counts as a stranger.
bool IsPeerOfThisUser(int connection) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == getuid();
}

}  // namespace

LSignalObjectNamedWaiter::LSignalObjectNamedWaiter(const char* name) {
    if (!MakeAddress(name, m_address)) {
        LTRACEUNIXERRORMSG("LSignalObjectNamedWaiter: no socket path");
        return;
    }
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        LTRACEUNIXERRORMSG("LSignalObjectNamedWaiter: socket");
        return;
    }
    // Removes a file left at the path, without which bind fails because the address is in use.
    unlink(m_address.sun_path);
    if (bind(m_listener, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) != 0) {
        LTRACEUNIXERRORMSG("LSignalObjectNamedWaiter: bind");
        return;
    }
    // Set right after bind, so the destructor removes the file even when listen fails.
    m_bound = true;
    if (listen(m_listener, 5) != 0) LTRACEUNIXERRORMSG("LSignalObjectNamedWaiter: listen");
}

LSignalObjectNamedWaiter::~LSignalObjectNamedWaiter() {
    if (m_connection >= 0) close(m_connection);
    if (m_listener >= 0) close(m_listener);
    if (m_bound) unlink(m_address.sun_path);
}

bool LSignalObjectNamedWaiter::WaitSignal(unsigned int ms) {
    if (!m_bound) return false;
    pollfd entry{m_listener, POLLIN, 0};
    // A result of zero or less is taken as a time-out or a failure.
    if (LSignalObjectPoll(&entry, 1, ms) <= 0) return false;
    // The listener is non-blocking, so accept fails at once instead of waiting when the client has
    // already gone.
    const int connection = accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection < 0) return false;
    if (!IsPeerOfThisUser(connection)) {
        close(connection);
        return false;
    }
    // Only the latest connection is kept; the previous one is closed.
    if (m_connection >= 0) close(m_connection);
    m_connection = connection;
    return true;
}

void LSignalObjectNamedWaiter::Reset() {
    if (m_connection < 0) return;
    unsigned char drain[64];
    for (;;) {
        // The connection is non-blocking, so the loop ends when nothing is left (-1) or when the
        // peer has closed (0).
        const ssize_t got = read(m_connection, drain, sizeof drain);
        if (got > 0) continue;
        if (got < 0 && errno == EINTR) continue;
        return;
    }
}

namespace {

// 0 when the byte was sent to a listener, -1 when nobody listens.
int SendOneByte(const sockaddr_un& address) {
    if (!HasAddress(address)) return -1;
    // Non-blocking, so that a waiter whose backlog is full cannot hold us up:
    // the signal is then lost, as with no waiter at all.
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connection < 0) return -1;
    int result = -1;
    if (connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const unsigned char one = 1;
        ssize_t written;
        do {
            // MSG_NOSIGNAL makes a closed peer produce an error from send instead of a SIGPIPE to
            // this process.
            written = send(connection, &one, 1, MSG_NOSIGNAL);
        } while (written < 0 && errno == EINTR);
        result = written == 1 ? 0 : -1;
    }
    close(connection);
    return result;
}

}  // namespace

LSignalObjectNamed::LSignalObjectNamed(const char* name) {
    // A name without a usable path leaves sun_path empty, so HasAddress is false and every Signal
    // fails.
    if (!MakeAddress(name, m_address)) m_address.sun_path[0] = '\0';
}

LSignalObjectNamed::~LSignalObjectNamed() {
    if (m_descriptor < 0) return;
    close(m_descriptor);
    // Only an object holding a descriptor removes the socket file; one that only signals leaves
    // the waiter's file in place.
    if (HasAddress(m_address)) unlink(m_address.sun_path);
}

int LSignalObjectNamed::Signal() {
    return SendOneByte(m_address);
}

void LSignalObjectNamed::Reset() {
    if (m_descriptor < 0) return;
    unsigned char drain[64];
    for (;;) {
        const ssize_t got = read(m_descriptor, drain, sizeof drain);
        if (got > 0) continue;
        if (got < 0 && errno == EINTR) continue;
        return;
    }
}

LSignalObjectNamedSignaller::LSignalObjectNamedSignaller(const char* name) {
    if (!MakeAddress(name, m_address)) m_address.sun_path[0] = '\0';
}

void LSignalObjectNamedSignaller::Signal() {
    SendOneByte(m_address);
}
