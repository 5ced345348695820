/*
 * Holds the part of a connection that can outlive its owner: a serial queue, the event handler and
 * a raw pointer back to the owning Connection. Deliveries are posted with the epoch current at
 * posting and, when they run, reach the handler only if the epoch still matches and the owner can
 * be retained. DetachOwner clears the owner and handler, calls Cancel and drains the queue. A
 * process-wide list of weak pointers lets ForEachTracked visit the cores still alive. The send
 * methods here refuse every message as an invalid connection.
 */
#include "platform/xpc/connection_core.h"

#include <vector>

namespace xpc {

namespace {

std::mutex& TrackedMutex()
{
    // Allocated and never deleted, so the mutex and list stay usable while other statics are
    // destroyed at exit.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::vector<std::weak_ptr<ConnectionCore>>& Tracked()
{
    static auto* tracked = new std::vector<std::weak_ptr<ConnectionCore>>();
    return *tracked;
}

} // namespace

ConnectionCore::ConnectionCore()
{
    // Connections start suspended.
    queue_.Suspend();
}

void ConnectionCore::AttachOwner(Connection* owner)
{
    std::lock_guard<std::mutex> lock(ownerMutex_);
    owner_ = owner;
}

void ConnectionCore::DetachOwner() noexcept
{
    try {
        DetachOwnerOrThrow();
    } catch (...) {
        // Runs in the owner's destructor: out of memory, the rest is left to
        // the queue's own end.
    }
}

void ConnectionCore::DetachOwnerOrThrow()
{
    {
        std::lock_guard<std::mutex> lock(ownerMutex_);
        owner_ = nullptr;
        handler_.reset();
    }
    Cancel();
    // Nobody can resume it any more: what is queued runs now (and, with no
    // owner, delivers nothing), so its memory and descriptors go with it.
    queue_.Drain();
}

void ConnectionCore::SetEventHandler(EventHandler handler)
{
    // A shared_ptr to const lets DeliverNow copy the handler under the lock and call it outside;
    // an empty handler is stored as null.
    auto shared = handler ? std::make_shared<const EventHandler>(std::move(handler)) : nullptr;
    std::lock_guard<std::mutex> lock(ownerMutex_);
    handler_ = std::move(shared);
}

Connection* ConnectionCore::AcquireOwner()
{
    std::lock_guard<std::mutex> lock(ownerMutex_);
    // The owner's destructor takes this lock before the object goes away, so
    // the pointer is safe to look at while the count is checked.
    if (owner_ && owner_->TryRetain()) {
        return owner_;
    }
    return nullptr;
}

void ConnectionCore::DeliverNow(uint64_t epoch, const Delivery& delivery)
{
    // A delivery posted under an older epoch is dropped.
    if (epoch != epoch_.load()) {
        return;
    }
    std::shared_ptr<const EventHandler> handler;
    {
        std::lock_guard<std::mutex> lock(ownerMutex_);
        // The handler is called after the lock is released, since a handler that calls
        // SetEventHandler or DetachOwner would otherwise block on ownerMutex_.
        handler = handler_;
    }
    if (!handler) {
        return;
    }
    Connection* owner = AcquireOwner();
    if (!owner) {
        return;
    }
    delivery(owner, *handler);
    // The retain taken by AcquireOwner keeps the owner alive for the whole handler call.
    owner->Release();
}

void ConnectionCore::PostDelivery(Delivery delivery)
{
    uint64_t epoch = epoch_.load();
    // Capturing shared_from_this keeps the core alive until the task runs; the core must be owned
    // by a shared_ptr.
    queue_.Post([self = shared_from_this(), epoch, delivery = std::move(delivery)] {
        self->DeliverNow(epoch, delivery);
    });
}

ConnectionCore::Delivery ConnectionCore::ErrorDelivery(Error error)
{
    return [error](Connection* owner, const EventHandler& handler) {
        Event event;
        event.kind = EventKind::Error;
        event.connection = owner;
        event.error = error;
        handler(event);
    };
}

void ConnectionCore::PostError(Error error)
{
    PostDelivery(ErrorDelivery(error));
}

void ConnectionCore::PostReply(ReplyHandler handler, Ref<Dictionary> reply, Error error)
{
    if (!handler) {
        return;
    }
    queue_.Post([self = shared_from_this(), handler = std::move(handler), reply = std::move(reply), error] {
        // Reply tasks check neither epoch nor event handler, so they run after detaching too; a
        // missing reply passes the given error, a present one always Error::None.
        if (!reply) {
            handler(nullptr, error);
            return;
        }
        Connection* owner = self->AcquireOwner();
        // The reply gets the owner, or null when none could be retained; the temporary retain is
        // dropped at once.
        reply->SetRemoteConnection(owner);
        if (owner) {
            owner->Release();
        }
        handler(reply.Get(), Error::None);
    });
}

bool ConnectionCore::Send(Dictionary&)
{
    return false;
}

void ConnectionCore::SendWithReply(Dictionary&, ReplyHandler handler)
{
    // The handler is still called, later on the queue, with ConnectionInvalid and no reply.
    PostReply(std::move(handler), Ref<Dictionary>(), Error::ConnectionInvalid);
}

// error must not be null; it is set to ConnectionInvalid and an empty reference is returned.
Ref<Dictionary> ConnectionCore::SendWithReplySync(Dictionary&, int, Error* error)
{
    *error = Error::ConnectionInvalid;
    return {};
}

void ConnectionCore::SendBarrier(std::function<void()> barrier)
{
    // The barrier runs in queue order, after everything posted before it.
    queue_.Post(std::move(barrier));
}

void ConnectionCore::Track(const std::shared_ptr<ConnectionCore>& core)
{
    std::lock_guard<std::mutex> lock(TrackedMutex());
    auto& tracked = Tracked();
    // Expired entries are pruned on each Track, so the list holds no more than the live cores plus
    // ones expired since the last call.
    std::erase_if(tracked, [](const std::weak_ptr<ConnectionCore>& weak) { return weak.expired(); });
    tracked.push_back(core);
}

void ConnectionCore::ForEachTracked(const std::function<void(ConnectionCore&)>& fn)
{
    // Strong references are taken under the lock and fn is called after releasing it, so fn may
    // call Track and each core stays alive during its visit.
    std::vector<std::shared_ptr<ConnectionCore>> live;
    {
        std::lock_guard<std::mutex> lock(TrackedMutex());
        for (const auto& weak : Tracked()) {
            if (auto core = weak.lock()) {
                live.push_back(std::move(core));
            }
        }
    }
    for (const auto& core : live) {
        fn(*core);
    }
}

} // namespace xpc
