#include "platform/xpc/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace xpc {

bool ReadPeerCredentials(int socket, PeerCredentials* out)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) {
        return false;
    }
    out->pid = cred.pid;
    out->uid = cred.uid;
    out->gid = cred.gid;
    out->executable = cred.pid > 0 ? ExecutableOfProcess(cred.pid) : std::string();
    return cred.pid > 0;
}

std::string ExecutableOfProcess(pid_t pid)
{
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[PATH_MAX];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target);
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

} // namespace xpc
