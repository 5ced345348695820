#pragma once
#include <sys/types.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/xpc/connection_core.h"
#include "platform/xpc/peer_table.h"
#include "platform/xpc/serial_queue.h"
#include "platform/xpc/unique_fd.h"

namespace xpc {

// A listener: a named one accepts on a listening socket; an anonymous one has
// no socket of its own and takes connection requests over the rendezvous
// socket pairs of its endpoints. Each new peer is given a place within the
// peer limits on the I/O thread, screened by the policy on a queue of its
// user's own (one user's slow screening never holds up another's) and only
// then handed to the event handler on the listener's queue; nothing is read
// from it before. A peer refused for the limits is closed at once.
class ListenerCore final : public ConnectionCore {
public:
    // socketPath: the file to remove again when the listener ends; empty for
    // a socket the listener did not bind itself.
    static std::shared_ptr<ListenerCore> OnSocket(UniqueFd listening, std::string socketPath, PeerPolicy policy,
                                                  PeerLimits limits = {});
    static std::shared_ptr<ListenerCore> Anonymous(PeerPolicy policy, PeerLimits limits = {});

    // Connections the kernel keeps waiting to be taken in. Short: the queue
    // is one for every user, and a connection waits behind every one in it,
    // so one user's flood (connections it gave up on included) must never
    // stand long before another's. Beyond it connecting waits (or, without
    // waiting, fails with EAGAIN) until there is room, the kernel letting
    // the waiting in in turn.
    static constexpr int kListenBacklog = 64;

    // Most refusals waiting to be told to the handler; a flood beyond them is
    // refused without a word.
    static constexpr size_t kMaxWaitingRefusals = 64;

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
    struct Admission;
    // A user's peers being screened, and those screened and waiting for the
    // handler: while a user has kMaxDeliveringPerUser of them waiting, its
    // screening holds still, so that one user's flood never stands long
    // before another's peer in the handler's queue.
    struct UserQueue {
        std::shared_ptr<SerialQueue> queue;
        size_t pending = 0;
        size_t delivering = 0;
        bool held = false;
    };
    static constexpr size_t kMaxDeliveringPerUser = 2;

    bool StartIdleTimerLocked();
    void AcceptLocked();
    void ReadRendezvousLocked(uint64_t registration);
    void AdmitLocked(UniqueFd socket);
    void Screen(const std::shared_ptr<Admission>& admission);
    void Deliver(const std::shared_ptr<Admission>& admission, bool accepted);
    void Delivered(uid_t uid);
    // Forgets a user's queue once nothing of it is under way; usersMutex_
    // held.
    void ForgetIdleUserLocked(std::map<uid_t, UserQueue>::iterator it);
    void RefuseLocked(const PeerCredentials& credentials);
    // On the listener's queue: tells the handler of the refusals waiting.
    void TellRefusals();
    void MalformedRequestLocked();
    void CloseAllLocked();

    const bool anonymous_;
    const std::shared_ptr<PeerTable> peers_;
    // Held by the I/O thread while it accepts a burst of peers; the tasks of
    // the pool never take it, so that none of them (a refusal told, a peer
    // handed over) waits for a flood of connections to be taken in.
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    // Guards the policy and the users' screening, for the I/O thread and the
    // pool alike, each for a moment.
    mutable std::mutex usersMutex_;
    std::shared_ptr<const PeerPolicy> policy_;
    UniqueFd listening_;
    uint64_t registration_ = 0;
    std::string socketPath_;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    // The listener's ends of its endpoints' rendezvous pairs, by registration.
    std::map<uint64_t, UniqueFd> rendezvous_;
    // Peers being screened, by user.
    std::map<uid_t, UserQueue> screening_;
    struct Refusal {
        uint64_t epoch;
        PeerCredentials credentials;
    };
    std::mutex refusalsMutex_;
    std::vector<Refusal> refusals_;
    bool refusalsPosted_ = false;
    std::atomic<bool> malformedPending_{false};
    // Wakes the listener to close idle peers.
    UniqueFd idleTimer_;
    uint64_t idleRegistration_ = 0;
};

} // namespace xpc
