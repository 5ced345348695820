#pragma once
#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/xpc/connection_core.h"
#include "platform/xpc/unique_fd.h"

namespace xpc {

// A listener: a named one accepts on a listening socket; an anonymous one has
// no socket of its own and takes connection requests over the rendezvous
// socket pairs of its endpoints. Each new peer is counted against the peer
// limits on the I/O thread, screened by the policy on the listener's queue and
// only then handed to its event handler; nothing is read from it before.
// While many peers wait for the queue, the listener takes no more (the kernel
// holds them).
class ListenerCore final : public ConnectionCore {
public:
    // socketPath: the file to remove again when the listener ends; empty for
    // a socket the listener did not bind itself.
    static std::shared_ptr<ListenerCore> OnSocket(UniqueFd listening, std::string socketPath, PeerPolicy policy,
                                                  PeerLimits limits = {});
    static std::shared_ptr<ListenerCore> Anonymous(PeerPolicy policy, PeerLimits limits = {});

    // Most new peers waiting for the listener's queue.
    static constexpr size_t kMaxWaitingPeers = 64;

    // Binds and listens at the path, the socket file with the mode and group
    // (-1 keeps ours); a socket file that nobody listens on any more is
    // replaced. Invalid on failure.
    static UniqueFd BindListening(const std::string& path, mode_t mode, gid_t group = static_cast<gid_t>(-1));

    ListenerCore(bool anonymous, PeerPolicy policy, PeerLimits limits);
    ~ListenerCore() override;

    bool IsListener() const override { return true; }
    void Cancel() override;
    void SetPeerPolicy(PeerPolicy policy) override;
    int CreateEndpointDescriptor() override;
    void OnReady(uint64_t registration, uint32_t events) override;

private:
    void AcceptLocked();
    void ReadRendezvousLocked(uint64_t registration);
    void AdmitLocked(UniqueFd socket);
    void Admitted();
    void RearmAllLocked();
    void MalformedRequestLocked();

    class PeerCount;
    void CloseAllLocked();

    const bool anonymous_;
    const PeerLimits limits_;
    const std::shared_ptr<PeerCount> peers_;
    size_t waiting_ = 0;
    bool acceptPaused_ = false;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::shared_ptr<const PeerPolicy> policy_;
    UniqueFd listening_;
    uint64_t registration_ = 0;
    std::string socketPath_;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    // The listener's ends of its endpoints' rendezvous pairs, by registration.
    std::map<uint64_t, UniqueFd> rendezvous_;
    bool malformedPending_ = false;
};

} // namespace xpc
