#pragma once
// The helper's server on its system-wide service. Every peer is screened by
// the peer policy before it is served.

#include <cstddef>
#include <cstdint>

#include "mac/driver/HelperTool/xpc_server_base.h"
#include "platform/xpc/peer_credentials.h"
#include "platform/xpc/xpc_connection.h"

class LXPCMachServer : public LXPCServerBase {
public:
    // Any local user's processes may reach the service's socket; the peer
    // policy is what keeps them out. With a service group only its members
    // (and root) can connect at all.
    static constexpr mode_t kServiceFolderMode = 0755;
    static constexpr mode_t kServiceSocketMode = 0666;
    static constexpr mode_t kServiceGroupSocketMode = 0660;

    explicit LXPCMachServer(LXPCServerEventNotify* notify);
    ~LXPCMachServer() override;

    // Who may connect; runs for each new peer before anything is read from it.
    // Until one is set (and after an empty one), every peer is refused.
    // Decide by the peer's uid and groups as the kernel reports them (see
    // xpc::GroupPolicy); its executable is no identity.
    void SetPeerPolicy(xpc::PeerPolicy policy) { SetPolicy(std::move(policy)); }
    // The group whose members may use the service's socket (-1: everyone);
    // takes effect at Start.
    void SetServiceGroup(gid_t group) { m_serviceGroup = group; }

    // What a system service that every local user can reach allows its
    // peers: room kept for root and the user at the machine, a shrinking
    // share per user when many are connected, idle peers closed after a
    // minute and few descriptors in flight per peer.
    static xpc::PeerLimits ServiceLimits();
    // Takes effect at Start.
    void SetPeerLimits(xpc::PeerLimits limits) { m_limits = std::move(limits); }
    // The descriptors the service may need at most with these limits.
    static size_t DescriptorsNeeded(const xpc::PeerLimits& limits);

    // Listens on the service in the service folder (or on the socket a
    // service manager passed for it) and runs this thread's main loop; lets go
    // of the listener should the loop return. Returns at once when the
    // listener cannot be made. The flags are not used. Raises the process's
    // descriptor limit to what the peer limits need.
    void Start(const char* serviceName, uint64_t flags = 0);

private:
    gid_t m_serviceGroup = static_cast<gid_t>(-1);
    xpc::PeerLimits m_limits = ServiceLimits();
};
