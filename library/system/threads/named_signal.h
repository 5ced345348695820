#pragma once
// An event that another process of the same user can set, identified by a
// name: a Unix-domain socket in the user's runtime folder. The waiter listens
// on it; the signaller connects, sends one byte and hangs up.

#include <sys/socket.h>
#include <sys/un.h>

class LSignalObjectNamedWaiter {
public:
    // Removes any file at the socket's path and listens there. When the path
    // cannot be had (no usable folder, too long a name) nothing listens.
    explicit LSignalObjectNamedWaiter(const char* name);
    // Closes the sockets and removes the socket file.
    ~LSignalObjectNamedWaiter();
    LSignalObjectNamedWaiter(const LSignalObjectNamedWaiter&) = delete;
    LSignalObjectNamedWaiter& operator=(const LSignalObjectNamedWaiter&) = delete;

    // Waits up to ms for a connection and accepts it: true for a connection
    // from a process of this user; false on time-out, failure or a stranger.
    bool WaitSignal(unsigned int ms);
    // Drains the connection accepted last.
    void Reset();

private:
    sockaddr_un m_address{};
    int m_listener = -1;
    int m_connection = -1;
    bool m_bound = false;
};

// A named event seen from either side: Signal sets it; a descriptor, when
// it has one, is the connection a waiter accepted, which Reset drains. The
// constructor opens nothing.
class LSignalObjectNamed {
public:
    explicit LSignalObjectNamed(const char* name);
    // Closes the descriptor, when there is one, and removes the socket file.
    ~LSignalObjectNamed();
    LSignalObjectNamed(const LSignalObjectNamed&) = delete;
    LSignalObjectNamed& operator=(const LSignalObjectNamed&) = delete;

    // Connects, sends one byte (1) and hangs up: 0, or -1 when no waiter
    // listens (or the name has no usable path).
    int Signal();
    // Reads and drops every byte waiting on the descriptor.
    void Reset();

protected:
    sockaddr_un m_address{};
    int m_descriptor = -1;
};

class LSignalObjectNamedSignaller {
public:
    explicit LSignalObjectNamedSignaller(const char* name);

    // A signal while no waiter listens is lost, without notice.
    void Signal();

private:
    sockaddr_un m_address{};
};
