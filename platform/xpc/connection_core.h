#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/xpc/reactor.h"
#include "platform/xpc/serial_queue.h"
#include "platform/xpc/xpc_connection.h"

namespace xpc {

// The working part of a Connection, shared with its queue's tasks and (weakly)
// with the I/O thread, so that it outlives the public object for as long as
// work on it is in flight. The public object is its owner; events are
// delivered only while the owner lives.
class ConnectionCore : public Watcher, public std::enable_shared_from_this<ConnectionCore> {
public:
    ~ConnectionCore() override = default;

    void AttachOwner(Connection* owner);
    // The owner is being destroyed: cancel quietly and let the queue run dry.
    void DetachOwner() noexcept;

    void SetEventHandler(EventHandler handler);
    void Resume() { queue_.Resume(); }
    void Suspend() { queue_.Suspend(); }
    void AnnounceTermination() { PostError(Error::TerminationImminent); }

    virtual bool IsListener() const = 0;
    virtual void Cancel() = 0;
    virtual void SetPeerPolicy(PeerPolicy) {}
    virtual int CreateEndpointDescriptor() { return -1; }
    virtual bool Send(Dictionary& message);
    virtual void SendWithReply(Dictionary& message, ReplyHandler handler);
    virtual Ref<Dictionary> SendWithReplySync(Dictionary& message, int timeoutMs, Error* error);
    virtual void SendBarrier(std::function<void()> barrier);
    virtual PeerCredentials GetPeerCredentials() const { return {}; }
    virtual void SetKeepWhenIdle(bool) {}

    // Every live core, for AnnounceTerminationImminent.
    static void Track(const std::shared_ptr<ConnectionCore>& core);
    static void ForEachTracked(const std::function<void(ConnectionCore&)>& fn);

protected:
    ConnectionCore();

    using Delivery = std::function<void(Connection* owner, const EventHandler& handler)>;

    // On the queue's thread: runs the delivery with the owner retained, unless
    // the owner is gone, no handler is set, or the connection was cancelled
    // after the event was posted (its epoch is then stale).
    void DeliverNow(uint64_t epoch, const Delivery& delivery);
    void PostDelivery(Delivery delivery);
    void PostError(Error error);
    static Delivery ErrorDelivery(Error error);
    // A reply handler runs whatever became of the connection.
    void PostReply(ReplyHandler handler, Ref<Dictionary> reply, Error error);
    // Events posted before this are dropped.
    void EndEpoch() { epoch_.fetch_add(1); }
    uint64_t Epoch() const { return epoch_.load(); }
    Connection* AcquireOwner();

    SerialQueue queue_;

private:
    void DetachOwnerOrThrow();

    std::mutex ownerMutex_;
    Connection* owner_ = nullptr;
    std::shared_ptr<const EventHandler> handler_;
    std::atomic<uint64_t> epoch_{0};
};

} // namespace xpc
