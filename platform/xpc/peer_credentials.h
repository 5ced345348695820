#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace xpc {

// Who is at the other end of a socket, as the kernel recorded it when the
// connection was made (SO_PEERCRED, SO_PEERGROUPS), and the executable of
// that process.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    // The supplementary groups.
    std::vector<gid_t> groups;
    // The target of /proc/PID/exe; empty when it cannot be read (the process
    // is gone or belongs to another user). For logs only, never to decide
    // who a peer is: code can be loaded into any executable, and the process
    // may run another one by the time this is read.
    std::string executable;

    bool IsKnown() const { return pid > 0; }
    // The group is the peer's own or one of its supplementary groups.
    bool IsInGroup(gid_t group) const;
};

// False when the socket has no peer credentials. The executable is read
// only when asked for (it costs a look into /proc).
bool ReadPeerCredentials(int socket, PeerCredentials* out, bool withExecutable = true);
// Only the process, user and group (no supplementary groups, no
// executable): what a listener needs to give a peer its place, read for
// every connection that comes, however many.
bool ReadPeerIdentity(int socket, PeerCredentials* out);
std::vector<gid_t> ReadPeerGroups(int socket);
std::string ExecutableOfProcess(pid_t pid);

// Decides whether a listener takes a new peer; runs on the listener's queue.
using PeerPolicy = std::function<bool(const PeerCredentials&)>;

// Takes only peers that run under the same user as this process.
PeerPolicy SameUserPolicy();
// Takes root, the user of this process and the members of the group: for a
// system service that the users of one group may use.
PeerPolicy GroupPolicy(gid_t group);

} // namespace xpc
