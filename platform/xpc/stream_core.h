#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/xpc/connection_core.h"
#include "platform/xpc/memory_budget.h"
#include "platform/xpc/peer_table.h"
#include "platform/xpc/unique_fd.h"
#include "platform/xpc/xpc_codec.h"

namespace xpc {

// A connection that carries messages: to a named service, made from an
// endpoint, or accepted by a listener. The I/O thread only reads frames, and
// for a named service's peer not even those: it hands the socket to a queue
// of the peer's user, which reads it. Messages are decoded on the connection's own
// queue, each counted in the process's memory budget at the most it can take
// once decoded, so that one peer's costly frames never hold up another's.
class StreamCore final : public ConnectionCore, public BudgetWaiter {
public:
    enum class Role {
        ServiceClient,  // connects on demand, again after the service went away
        EndpointClient, // connected once; its peer going away ends it
        Peer,           // accepted by a listener; likewise
    };

    // Reading stops for a while when the events waiting for the handler
    // reach any of these (a received message counts with the memory it takes
    // once decoded and the descriptors it carries), and goes on at half.
    static constexpr size_t kPauseReadingAt = 256;
    static constexpr size_t kResumeReadingAt = 128;
    static constexpr size_t kMaxUndeliveredBytes = 2 * 1024 * 1024;
    static constexpr size_t kMaxUndeliveredDescriptors = 8;
    // A peer that keeps sending what cannot be decoded is dropped.
    static constexpr int kMaxMalformedFrames = 16;
    // Most memory and descriptors held for a peer that does not read. When
    // they are used up a client's sends fail; a peer accepted by a listener
    // is dropped instead, so that no reply is lost without a word.
    static constexpr size_t kMaxBacklogBytes = 4 * 1024 * 1024;
    static constexpr size_t kMaxBacklogDescriptors = 64;

    static std::shared_ptr<StreamCore> ToService(std::string path);
    // Null when the socket cannot be watched.
    // place: a listener's place for the peer, held while the socket is open.
    // servedByUser: the socket is read and written on a queue of the peer's
    // user (the place's) instead of on the I/O thread.
    static std::shared_ptr<StreamCore> OnSocket(UniqueFd socket, Role role, PeerCredentials credentials,
                                                std::shared_ptr<PeerPlace> place = {}, bool servedByUser = false);

    explicit StreamCore(Role role);
    ~StreamCore() override;

    bool IsListener() const override { return false; }
    void Cancel() override;
    bool Send(Dictionary& message) override;
    void SendWithReply(Dictionary& message, ReplyHandler handler) override;
    Ref<Dictionary> SendWithReplySync(Dictionary& message, int timeoutMs, Error* error) override;
    void SendBarrier(std::function<void()> barrier) override;
    PeerCredentials GetPeerCredentials() const override;
    void SetKeepWhenIdle(bool keep) override;
    void OnReady(uint64_t registration, uint32_t events) override;
    void OnBudgetFreed() override;

    // True, with the time of its last activity, when the connection has
    // nothing in hand and is not kept; false while another thread works on
    // it.
    bool IdleSince(std::chrono::steady_clock::time_point* since) const;
    // Closes the connection when it is still idle and has been since at
    // least then, and no other thread works on it; its owner hears
    // ConnectionInvalid.
    bool CloseIfIdle(std::chrono::steady_clock::time_point idleBefore);

private:
    struct SyncWait;
    struct Pending {
        ReplyHandler handler;
        std::shared_ptr<SyncWait> sync;
    };
    struct Received {
        std::vector<uint8_t> frame;
        std::vector<UniqueFd> descriptors;
    };
    struct Outgoing {
        std::vector<uint8_t> bytes;
        std::vector<UniqueFd> descriptors;
        uint64_t sequence = 0;
        uint64_t requestId = 0;
    };

    // Hands the socket's events to the queue of the peer's user.
    void PostServe(uint64_t registration, uint32_t events);
    // The rest runs with mutex_ held.
    void ServeLocked(uint64_t registration, uint32_t events);
    Error WriteLocked(const EncodedFrame& frame, uint64_t requestId);
    Error QueueLocked(const EncodedFrame& frame, uint64_t requestId);
    bool ConnectLocked();
    bool AttachSocketLocked(UniqueFd socket);
    bool FlushLocked();
    void ReadLocked();
    size_t DescriptorAllowanceLocked() const;
    void HandleFrameLocked(const uint8_t* data, size_t size, std::vector<UniqueFd> descriptors, size_t reserved);
    void HandleReplyLocked(uint64_t id, const uint8_t* data, size_t size, std::vector<UniqueFd> descriptors);
    void PostFrameLocked(std::vector<uint8_t> frame, std::vector<UniqueFd> descriptors, size_t cost);
    void DecodeAndDeliver(uint64_t epoch, std::vector<uint8_t>& frame, std::vector<UniqueFd>& descriptors,
                          size_t cost);
    void MalformedFrameLocked();
    // The message leaves the count of those waiting (for its handler, when
    // toHandler: it is in hand until the handler is done).
    void MessageDelivered(size_t bytes, size_t descriptors, bool toHandler = false);
    bool OverBudgetLocked() const;
    void UpdateReadingLocked();
    static size_t BacklogCost(const Outgoing& out);
    void PeerGoneLocked();
    void CloseSocketLocked();
    void FailPendingLocked(Error error);
    void FailRequestLocked(uint64_t requestId, Error error);
    void DropBacklogLocked();
    void ReleaseBarriersLocked(uint64_t upTo);
    void RearmLocked();
    bool IsIdleLocked() const;

    const Role role_;
    std::string path_;
    std::atomic<uint64_t> nextMessageId_{1};

    mutable std::mutex mutex_;
    UniqueFd socket_;
    std::shared_ptr<PeerPlace> place_;
    // Most descriptors in flight for a peer of a listener.
    size_t descriptorLimit_ = kMaxBacklogDescriptors;
    uint64_t registration_ = 0;
    bool cancelled_ = false;
    bool broken_ = false;
    bool unreachableReported_ = false;
    PeerCredentials credentials_;
    std::map<uint64_t, Pending> pending_;
    std::deque<Outgoing> backlog_;
    size_t backlogBytes_ = 0;
    size_t backlogDescriptors_ = 0;
    uint64_t queuedSequence_ = 0;
    std::deque<std::pair<uint64_t, std::function<void()>>> barriers_;
    size_t undelivered_ = 0;
    size_t undeliveredBytes_ = 0;
    size_t undeliveredDescriptors_ = 0;
    bool readPaused_ = false;
    // Reading waits for room in the process's memory budget.
    bool waitingForBudget_ = false;
    // At most one malformed-frame event waits for the handler.
    bool malformedPending_ = false;
    int malformedFrames_ = 0;
    // Messages in their handler, and when the peer last sent or was served.
    size_t handling_ = 0;
    std::chrono::steady_clock::time_point lastActive_;
    bool keepWhenIdle_ = false;
    // A peer served by its user is read and written here, in its user's
    // share of the pool; at most one such task waits. Set before the socket
    // is watched and never changed.
    bool servedByUser_ = false;
    SerialQueue server_;
    std::atomic<bool> servePosted_{false};
};

} // namespace xpc
