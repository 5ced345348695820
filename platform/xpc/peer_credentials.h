#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace xpc {

// Who is at the other end of a socket, as the kernel recorded it when the
// connection was made (SO_PEERCRED), and the executable of that process.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    // The target of /proc/PID/exe; empty when it cannot be read (the process
    // is gone or belongs to another user).
    std::string executable;

    bool IsKnown() const { return pid > 0; }
};

// False when the socket has no peer credentials.
bool ReadPeerCredentials(int socket, PeerCredentials* out);
std::string ExecutableOfProcess(pid_t pid);

// Decides whether a listener takes a new peer; runs on the listener's queue.
using PeerPolicy = std::function<bool(const PeerCredentials&)>;

// Takes only peers that run under the same user as this process.
PeerPolicy SameUserPolicy();

} // namespace xpc
