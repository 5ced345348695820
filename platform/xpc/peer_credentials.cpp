/*
 * Reads what the kernel recorded about a Unix socket's peer (SO_PEERCRED, then SO_PEERGROUPS) into
 * PeerCredentials, optionally with the peer's /proc executable path, and builds policies that
 * judge a peer from that record. ReadPeerIdentity is the lighter read; ReadPeerCredentials adds
 * groups and executable. Each policy captures this process's effective uid when it is made.
 */
#include "platform/xpc/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

namespace xpc {

std::vector<gid_t> ReadPeerGroups(int socket)
{
    // At most two tries: 32 groups first, then the size the kernel reported through ERANGE; any
    // other failure, or a second ERANGE, gives an empty list.
    std::vector<gid_t> groups(32);
    for (int attempt = 0; attempt < 2; ++attempt) {
        socklen_t length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        if (::getsockopt(socket, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &length) == 0) {
            groups.resize(length / sizeof(gid_t));
            return groups;
        }
        if (errno != ERANGE) {
            break;
        }
        groups.resize(length / sizeof(gid_t) + 1); // the length the kernel asked for
    }
    return {};
}

bool PeerCredentials::IsInGroup(gid_t group) const
{
    return gid == group || std::find(groups.begin(), groups.end(), group) != groups.end();
}

namespace {

bool ReadPeerUcred(int socket, PeerCredentials* out)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    // A short struct counts as failure, so out is never filled halfway.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) {
        return false;
    }
    out->pid = cred.pid;
    out->uid = cred.uid;
    out->gid = cred.gid;
    return true;
}

} // namespace

bool ReadPeerIdentity(int socket, PeerCredentials* out)
{
    // A pid of 0 means the kernel knows no process, which counts as failure.
    return ReadPeerUcred(socket, out) && out->pid > 0;
}

bool ReadPeerCredentials(int socket, PeerCredentials* out, bool withExecutable)
{
    if (!ReadPeerUcred(socket, out)) {
        return false;
    }
    out->groups = ReadPeerGroups(socket);
    out->executable = out->pid > 0 && withExecutable ? ExecutableOfProcess(out->pid) : std::string();
    return out->pid > 0;
}

std::string ExecutableOfProcess(pid_t pid)
{
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[PATH_MAX];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    // readlink does not terminate the string, and a result filling the whole buffer may be cut
    // short, so both are treated as unreadable.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
        return {};
    }
    return std::string(target, static_cast<size_t>(n));
}

PeerPolicy SameUserPolicy()
{
    uid_t self = ::geteuid();
    return [self](const PeerCredentials& peer) { return peer.uid == self; };
}

PeerPolicy GroupPolicy(gid_t group)
{
    uid_t self = ::geteuid();
    return [self, group](const PeerCredentials& peer) {
        return peer.uid == 0 || peer.uid == self || peer.IsInGroup(group);
    };
}

} // namespace xpc
