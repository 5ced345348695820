#include "platform/xpc/stream_core.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>

#include "platform/xpc/frame_socket.h"

namespace xpc {

namespace {

constexpr int kReadBurst = 64;
constexpr int kPeerReadBurst = 16;
constexpr size_t kWorstFrameCost = DecodedCostBound(kMaxFrameBytes);

using Clock = std::chrono::steady_clock;


// How long connecting waits when the service's queue of connections to take
// in is full (a flood of other users' connections): the kernel lets the
// waiting in in turn as room comes.
constexpr int kConnectWaitMs = 1000;

bool ConnectWaitingForRoom(int fd, const sockaddr_un& address)
{
    const auto* to = reinterpret_cast<const sockaddr*>(&address);
    if (::connect(fd, to, sizeof address) == 0) {
        return true;
    }
    if (errno != EAGAIN) {
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    timeval wait {kConnectWaitMs / 1000, (kConnectWaitMs % 1000) * 1000};
    if (flags < 0 || ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return false;
    }
    int result = 0;
    do {
        result = ::connect(fd, to, sizeof address);
    } while (result != 0 && errno == EINTR);
    timeval none {};
    const bool restored =
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none) == 0 && ::fcntl(fd, F_SETFL, flags) == 0;
    return result == 0 && restored;
}

std::vector<uint8_t>& ReceiveBuffer()
{
    // The I/O thread reads, and the pool's threads for named services' peers.
    thread_local std::vector<uint8_t> buffer(kMaxFrameBytes);
    return buffer;
}

} // namespace

struct StreamCore::SyncWait {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Ref<Dictionary> reply;
    Error error = Error::None;

    void Finish(Ref<Dictionary> result, Error why)
    {
        std::lock_guard<std::mutex> lock(mutex);
        reply = std::move(result);
        error = why;
        finished = true;
        done.notify_all();
    }

    bool WaitFor(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return done.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs), [&] { return finished; });
    }
};

StreamCore::StreamCore(Role role) : role_(role), lastActive_(Clock::now()) {}

StreamCore::~StreamCore()
{
    std::lock_guard<std::mutex> lock(mutex_);
    CloseSocketLocked();
    DropBacklogLocked();
}

std::shared_ptr<StreamCore> StreamCore::ToService(std::string path)
{
    auto core = std::make_shared<StreamCore>(Role::ServiceClient);
    core->path_ = std::move(path);
    return core;
}

std::shared_ptr<StreamCore> StreamCore::OnSocket(UniqueFd socket, Role role, PeerCredentials credentials,
                                                 std::shared_ptr<PeerPlace> place, bool servedByUser)
{
    auto core = std::make_shared<StreamCore>(role);
    std::lock_guard<std::mutex> lock(core->mutex_);
    core->credentials_ = std::move(credentials);
    if (place) {
        // Its work counts against its user's share of the pool's threads.
        core->queue_.SetTenant(place->User(), place->Privileged());
        core->server_.SetTenant(place->User(), place->Privileged());
        core->servedByUser_ = servedByUser;
        core->descriptorLimit_ = place->DescriptorLimit();
        place->Attach(core);
        core->place_ = std::move(place);
    }
    if (!core->AttachSocketLocked(std::move(socket))) {
        return nullptr;
    }
    return core;
}

bool StreamCore::AttachSocketLocked(UniqueFd socket)
{
    uint64_t registration = Reactor::Get().Add(socket.Get(), weak_from_this(), EPOLLIN | EPOLLRDHUP);
    if (registration == 0) {
        return false;
    }
    socket_ = std::move(socket);
    registration_ = registration;
    return true;
}

PeerCredentials StreamCore::GetPeerCredentials() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return credentials_;
}

void StreamCore::SetKeepWhenIdle(bool keep)
{
    std::lock_guard<std::mutex> lock(mutex_);
    keepWhenIdle_ = keep;
    lastActive_ = Clock::now();
}

bool StreamCore::IsIdleLocked() const
{
    return socket_.IsValid() && !keepWhenIdle_ && undelivered_ == 0 && handling_ == 0 && backlog_.empty() &&
           !waitingForBudget_;
}

bool StreamCore::IdleSince(Clock::time_point* since) const
{
    // Asked on the I/O thread: a peer whose lock is held is at work, not
    // idle, and is not waited for.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return false;
    }
    *since = lastActive_;
    return IsIdleLocked();
}

bool StreamCore::CloseIfIdle(Clock::time_point idleBefore)
{
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || cancelled_ || !IsIdleLocked() || lastActive_ > idleBefore) {
        return false;
    }
    PeerGoneLocked();
    return true;
}

// Sending

bool StreamCore::Send(Dictionary& message)
{
    FrameKind kind = message.IsReply() ? FrameKind::Reply : FrameKind::Message;
    uint64_t id = message.IsReply() ? message.GetMessageId() : 0;
    EncodedFrame frame;
    if (!EncodeFrame(kind, id, message, &frame)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return WriteLocked(frame, 0) == Error::None;
}

void StreamCore::SendWithReply(Dictionary& message, ReplyHandler handler)
{
    uint64_t id = nextMessageId_.fetch_add(1);
    EncodedFrame frame;
    if (!EncodeFrame(FrameKind::Request, id, message, &frame)) {
        PostReply(std::move(handler), Ref<Dictionary>(), Error::SendFailed);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pending_[id] = Pending {std::move(handler), nullptr};
    Error error = WriteLocked(frame, id);
    if (error != Error::None) {
        FailRequestLocked(id, error); // unless losing the peer has failed it already
    }
}

Ref<Dictionary> StreamCore::SendWithReplySync(Dictionary& message, int timeoutMs, Error* error)
{
    uint64_t id = nextMessageId_.fetch_add(1);
    EncodedFrame frame;
    if (!EncodeFrame(FrameKind::Request, id, message, &frame)) {
        *error = Error::SendFailed;
        return {};
    }
    auto wait = std::make_shared<SyncWait>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_[id] = Pending {nullptr, wait};
        Error sent = WriteLocked(frame, id);
        if (sent != Error::None) {
            FailRequestLocked(id, sent);
        }
    }
    if (!wait->WaitFor(timeoutMs)) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.erase(id) == 1) {
            *error = Error::TimedOut;
            return {};
        }
        // Finished while the lock was being taken.
    }
    std::lock_guard<std::mutex> lock(wait->mutex);
    *error = wait->error;
    return std::move(wait->reply);
}

void StreamCore::SendBarrier(std::function<void()> barrier)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (backlog_.empty()) {
        queue_.Post(std::move(barrier));
        return;
    }
    barriers_.emplace_back(queuedSequence_, std::move(barrier));
}

Error StreamCore::WriteLocked(const EncodedFrame& frame, uint64_t requestId)
{
    if (cancelled_ || broken_) {
        return Error::ConnectionInvalid;
    }
    if (!socket_.IsValid()) {
        if (role_ != Role::ServiceClient || !ConnectLocked()) {
            return Error::ConnectionInvalid;
        }
    }
    if (!backlog_.empty()) {
        return QueueLocked(frame, requestId);
    }
    switch (SendDatagram(socket_.Get(), frame.bytes.data(), frame.bytes.size(), frame.descriptors.data(),
                         frame.descriptors.size())) {
    case IoResult::Done:
        ++queuedSequence_;
        return Error::None;
    case IoResult::WouldBlock:
        return QueueLocked(frame, requestId);
    case IoResult::PeerGone:
        PeerGoneLocked();
        return role_ == Role::ServiceClient ? Error::ConnectionInterrupted : Error::ConnectionInvalid;
    case IoResult::Empty:
    case IoResult::Failed:
        break;
    }
    return Error::SendFailed;
}

size_t StreamCore::BacklogCost(const Outgoing& out)
{
    // The frame's block, the entry in the deque and the allocator's share.
    constexpr size_t kEntryBytes = sizeof(Outgoing) + 64;
    return kEntryBytes + out.bytes.capacity() + out.descriptors.capacity() * sizeof(UniqueFd);
}

Error StreamCore::QueueLocked(const EncodedFrame& frame, uint64_t requestId)
{
    Outgoing out;
    out.requestId = requestId;
    out.bytes = frame.bytes;
    out.descriptors.reserve(frame.descriptors.size());
    const size_t cost = BacklogCost(out);
    // A peer of a listener counts what it has received and not yet had
    // handled against the same descriptors.
    const size_t heldDescriptors = backlogDescriptors_ + (role_ == Role::Peer ? undeliveredDescriptors_ : 0);
    if (backlogBytes_ + cost > kMaxBacklogBytes || heldDescriptors + frame.descriptors.size() > descriptorLimit_ ||
        !MemoryBudget::Get().Take(cost, backlog_.empty())) {
        if (role_ != Role::Peer) {
            return Error::SendFailed;
        }
        // A peer that stopped reading: drop it, so that it and its owner
        // hear of the end, rather than lose this frame and go on.
        PeerGoneLocked();
        return Error::ConnectionInvalid;
    }
    // The message's own descriptors may be closed before the frame goes out.
    for (int fd : frame.descriptors) {
        UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (!copy.IsValid()) {
            MemoryBudget::Get().Give(cost);
            return Error::SendFailed;
        }
        out.descriptors.push_back(std::move(copy));
    }
    out.sequence = ++queuedSequence_;
    backlogBytes_ += cost;
    backlogDescriptors_ += out.descriptors.size();
    backlog_.push_back(std::move(out));
    RearmLocked();
    return Error::None;
}

bool StreamCore::ConnectLocked()
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    bool connected = fd.IsValid() && ConnectWaitingForRoom(fd.Get(), address);
    PeerCredentials credentials;
    if (connected) {
        ReadPeerCredentials(fd.Get(), &credentials);
        connected = AttachSocketLocked(std::move(fd));
    }
    if (!connected) {
        // Told once until the service can be reached again.
        if (!unreachableReported_) {
            unreachableReported_ = true;
            PostError(Error::ConnectionInvalid);
        }
        return false;
    }
    unreachableReported_ = false;
    credentials_ = std::move(credentials);
    return true;
}

bool StreamCore::FlushLocked()
{
    while (!backlog_.empty()) {
        Outgoing& out = backlog_.front();
        std::vector<int> fds;
        for (const UniqueFd& fd : out.descriptors) {
            fds.push_back(fd.Get());
        }
        IoResult result = SendDatagram(socket_.Get(), out.bytes.data(), out.bytes.size(), fds.data(), fds.size());
        if (result == IoResult::WouldBlock) {
            return true;
        }
        if (result == IoResult::PeerGone) {
            PeerGoneLocked();
            return false;
        }
        if (result != IoResult::Done) {
            FailRequestLocked(out.requestId, Error::SendFailed);
        }
        uint64_t sequence = out.sequence;
        const size_t cost = BacklogCost(out);
        backlogBytes_ -= cost;
        backlogDescriptors_ -= out.descriptors.size();
        backlog_.pop_front();
        MemoryBudget::Get().Give(cost);
        ReleaseBarriersLocked(sequence);
    }
    return true;
}

void StreamCore::ReleaseBarriersLocked(uint64_t upTo)
{
    while (!barriers_.empty() && barriers_.front().first <= upTo) {
        queue_.Post(std::move(barriers_.front().second));
        barriers_.pop_front();
    }
}

// Receiving

void StreamCore::OnReady(uint64_t registration, uint32_t events)
{
    // Fixed before the socket was watched.
    if (servedByUser_) {
        PostServe(registration, events);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ServeLocked(registration, events);
}

void StreamCore::PostServe(uint64_t registration, uint32_t events)
{
    // A named service's peer is read and written on a queue of its user's,
    // so that one user's traffic takes that user's share of the pool's
    // threads and never the I/O thread, which every peer's next request
    // waits for. Nor does the I/O thread wait for the peer's lock, which a
    // thread of the pool may hold for a while (or be preempted holding): the
    // task sees for itself whether the connection is still open.
    if (servePosted_.exchange(true)) {
        return; // the task posted before rearms when it is done
    }
    auto self = std::static_pointer_cast<StreamCore>(shared_from_this());
    server_.Post([self, registration, events] {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->servePosted_ = false;
        self->ServeLocked(registration, events);
    });
}

void StreamCore::ServeLocked(uint64_t registration, uint32_t events)
{
    if (cancelled_ || registration != registration_ || !socket_.IsValid()) {
        return;
    }
    if (!backlog_.empty() && !FlushLocked()) {
        return;
    }
    if (!readPaused_ && (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0) {
        ReadLocked();
    }
    RearmLocked();
}

size_t StreamCore::DescriptorAllowanceLocked() const
{
    if (role_ != Role::Peer) {
        return kMaxFrameDescriptors;
    }
    const size_t held = undeliveredDescriptors_ + backlogDescriptors_;
    return held >= descriptorLimit_ ? 0 : descriptorLimit_ - held;
}

void StreamCore::ReadLocked()
{
    std::vector<uint8_t>& buffer = ReceiveBuffer();
    MemoryBudget& budget = MemoryBudget::Get();
    // A burst on the pool is shorter: its thread goes back sooner.
    const int burst = servedByUser_ ? kPeerReadBurst : kReadBurst;
    for (int i = 0; i < burst && !readPaused_ && socket_.IsValid(); ++i) {
        // Near the end of the budget a frame is taken only once its cost
        // fits; until then it waits in the peer's socket.
        size_t reserved = 0;
        if (!budget.HasRoom(kWorstFrameCost)) {
            const ssize_t waiting = ::recv(socket_.Get(), nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
            if (waiting < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            }
            if (waiting > 0) {
                const size_t cost = DecodedCostBound(static_cast<size_t>(waiting));
                if (!budget.Take(cost, undelivered_ == 0)) {
                    waitingForBudget_ = true;
                    readPaused_ = true;
                    auto self = std::static_pointer_cast<StreamCore>(shared_from_this());
                    budget.WaitForRoom(std::weak_ptr<BudgetWaiter>(self), cost);
                    return;
                }
                reserved = cost;
            }
        }
        size_t size = 0;
        bool truncated = false;
        std::vector<UniqueFd> descriptors;
        IoResult result =
            ReceiveDatagram(socket_.Get(), buffer, &size, &descriptors, &truncated, DescriptorAllowanceLocked());
        if (result != IoResult::Done || truncated) {
            budget.Give(reserved);
        }
        if (result == IoResult::WouldBlock) {
            return;
        }
        if (result == IoResult::PeerGone || result == IoResult::Failed) {
            PeerGoneLocked();
            return;
        }
        if (result == IoResult::Empty || truncated) {
            MalformedFrameLocked();
            continue;
        }
        HandleFrameLocked(buffer.data(), size, std::move(descriptors), reserved);
    }
}

void StreamCore::HandleFrameLocked(const uint8_t* data, size_t size, std::vector<UniqueFd> descriptors,
                                   size_t reserved)
{
    lastActive_ = Clock::now();
    FrameKind kind = FrameKind::Message;
    uint64_t id = 0;
    const bool known = PeekFrameHeader(data, size, &kind, &id);
    if (!known || kind == FrameKind::Reply || kind == FrameKind::Connect) {
        MemoryBudget::Get().Give(reserved);
        if (known && kind == FrameKind::Reply) {
            HandleReplyLocked(id, data, size, std::move(descriptors));
        } else {
            MalformedFrameLocked();
        }
        return;
    }
    const size_t cost = DecodedCostBound(size);
    if (reserved == 0) {
        MemoryBudget::Get().Force(cost);
    }
    PostFrameLocked(std::vector<uint8_t>(data, data + size), std::move(descriptors), cost);
}

void StreamCore::HandleReplyLocked(uint64_t id, const uint8_t* data, size_t size,
                                   std::vector<UniqueFd> descriptors)
{
    // Only a reply that one of our requests awaits is decoded; others are
    // dropped unread.
    auto it = pending_.find(id);
    if (it == pending_.end()) {
        return; // its request timed out or was never ours
    }
    DecodedFrame frame;
    if (DecodeFrame(data, size, std::move(descriptors), &frame) != DecodeStatus::Ok) {
        MalformedFrameLocked();
        return;
    }
    Pending pending = std::move(it->second);
    pending_.erase(it);
    frame.body->SetReplyContext(frame.id, false, false);
    if (pending.sync) {
        pending.sync->Finish(std::move(frame.body), Error::None);
    } else {
        PostReply(std::move(pending.handler), std::move(frame.body), Error::None);
    }
}

bool StreamCore::OverBudgetLocked() const
{
    return undelivered_ >= kPauseReadingAt || undeliveredBytes_ >= kMaxUndeliveredBytes ||
           undeliveredDescriptors_ >= kMaxUndeliveredDescriptors;
}

void StreamCore::UpdateReadingLocked()
{
    if (readPaused_ && !waitingForBudget_ && undelivered_ <= kResumeReadingAt &&
        undeliveredBytes_ <= kMaxUndeliveredBytes / 2 && undeliveredDescriptors_ <= kMaxUndeliveredDescriptors / 2) {
        readPaused_ = false;
        RearmLocked();
    }
}

void StreamCore::PostFrameLocked(std::vector<uint8_t> frame, std::vector<UniqueFd> descriptors, size_t cost)
{
    const size_t descriptorCount = descriptors.size();
    ++undelivered_;
    undeliveredBytes_ += cost;
    undeliveredDescriptors_ += descriptorCount;
    if (OverBudgetLocked()) {
        readPaused_ = true;
    }
    uint64_t epoch = Epoch();
    auto self = std::static_pointer_cast<StreamCore>(shared_from_this());
    // Shared: a task must be copyable, the descriptors are not.
    auto received = std::make_shared<Received>(Received {std::move(frame), std::move(descriptors)});
    queue_.Post([self, epoch, received, cost] {
        self->DecodeAndDeliver(epoch, received->frame, received->descriptors, cost);
    });
}

void StreamCore::DecodeAndDeliver(uint64_t epoch, std::vector<uint8_t>& frame, std::vector<UniqueFd>& descriptors,
                                  size_t cost)
{
    const size_t descriptorCount = descriptors.size();
    Ref<Dictionary> message;
    // A frame nobody will hear of is not decoded at all.
    if (epoch == Epoch()) {
        DecodedFrame decoded;
        if (DecodeFrame(frame.data(), frame.size(), std::move(descriptors), &decoded) == DecodeStatus::Ok) {
            message = std::move(decoded.body);
            message->SetReplyContext(decoded.id, decoded.kind == FrameKind::Request, false);
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            MalformedFrameLocked();
        }
    }
    std::vector<uint8_t>().swap(frame);
    descriptors.clear();
    if (!message) {
        MessageDelivered(cost, descriptorCount);
        MemoryBudget::Get().Give(cost);
        return;
    }
    // The message stays in the budget until it is freed, from here on at
    // what it really takes when that is much less.
    size_t held = cost;
    const size_t actual = std::min(message->MemoryCost(), cost);
    if (cost - actual >= MemoryBudget::kGuaranteedBytes) {
        MemoryBudget::Get().Give(cost - actual);
        held = actual;
    }
    MessageDelivered(cost, descriptorCount, true);
    DeliverNow(epoch, [&](Connection* owner, const EventHandler& handler) {
        message->SetRemoteConnection(owner);
        Event event;
        event.kind = EventKind::Message;
        event.connection = owner;
        event.message = message.Get();
        handler(event);
    });
    message = Ref<Dictionary>(); // freed before its bytes are given back, unless the handler kept it
    MemoryBudget::Get().Give(held);
    std::lock_guard<std::mutex> lock(mutex_);
    --handling_;
    lastActive_ = Clock::now();
}

void StreamCore::MalformedFrameLocked()
{
    if (++malformedFrames_ >= kMaxMalformedFrames) {
        PeerGoneLocked();
        return;
    }
    // Told once until the handler has heard of it: a flood of bad frames
    // costs one event.
    if (malformedPending_) {
        return;
    }
    malformedPending_ = true;
    ++undelivered_;
    if (OverBudgetLocked()) {
        readPaused_ = true;
    }
    uint64_t epoch = Epoch();
    auto self = std::static_pointer_cast<StreamCore>(shared_from_this());
    queue_.Post([self, epoch] {
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->malformedPending_ = false;
        }
        self->DeliverNow(epoch, ErrorDelivery(Error::MalformedMessage));
        self->MessageDelivered(0, 0);
    });
}

void StreamCore::MessageDelivered(size_t bytes, size_t descriptors, bool toHandler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handling_ += toHandler ? 1 : 0;
    --undelivered_;
    undeliveredBytes_ -= bytes;
    undeliveredDescriptors_ -= descriptors;
    lastActive_ = Clock::now();
    UpdateReadingLocked();
}

void StreamCore::OnBudgetFreed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!waitingForBudget_) {
        return;
    }
    waitingForBudget_ = false;
    // Reading goes on where it stopped: the frame is taken when it fits.
    if (!OverBudgetLocked()) {
        readPaused_ = false;
        RearmLocked();
    }
}

void StreamCore::RearmLocked()
{
    if (!socket_.IsValid() || registration_ == 0) {
        return;
    }
    uint32_t reading = readPaused_ ? 0u : static_cast<uint32_t>(EPOLLIN | EPOLLRDHUP);
    uint32_t writing = backlog_.empty() ? 0u : static_cast<uint32_t>(EPOLLOUT);
    uint32_t events = reading | writing;
    // With nothing to wait for the descriptor stays quiet (a hang-up would
    // otherwise wake the loop again and again) until reading resumes or a
    // frame has to wait.
    if (events != 0) {
        Reactor::Get().Rearm(registration_, socket_.Get(), events);
    }
}

// Endings

void StreamCore::PeerGoneLocked()
{
    Error error = role_ == Role::ServiceClient ? Error::ConnectionInterrupted : Error::ConnectionInvalid;
    CloseSocketLocked();
    if (role_ != Role::ServiceClient) {
        broken_ = true;
    }
    FailPendingLocked(error);
    DropBacklogLocked();
    PostError(error);
}

void StreamCore::Cancel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    CloseSocketLocked();
    FailPendingLocked(Error::ConnectionInvalid);
    DropBacklogLocked();
    EndEpoch();
    PostError(Error::ConnectionInvalid);
}

void StreamCore::CloseSocketLocked()
{
    if (!socket_.IsValid()) {
        return;
    }
    Reactor::Get().Remove(registration_, socket_.Get());
    registration_ = 0;
    socket_.Reset();
    place_.reset();
}

void StreamCore::FailPendingLocked(Error error)
{
    std::map<uint64_t, Pending> failed;
    failed.swap(pending_);
    for (auto& [id, pending] : failed) {
        if (pending.sync) {
            pending.sync->Finish(Ref<Dictionary>(), error);
        } else {
            PostReply(std::move(pending.handler), Ref<Dictionary>(), error);
        }
    }
}

void StreamCore::FailRequestLocked(uint64_t requestId, Error error)
{
    auto it = pending_.find(requestId);
    if (it == pending_.end()) {
        return;
    }
    Pending pending = std::move(it->second);
    pending_.erase(it);
    if (pending.sync) {
        pending.sync->Finish(Ref<Dictionary>(), error);
    } else {
        PostReply(std::move(pending.handler), Ref<Dictionary>(), error);
    }
}

void StreamCore::DropBacklogLocked()
{
    backlog_.clear();
    MemoryBudget::Get().Give(backlogBytes_);
    backlogBytes_ = 0;
    backlogDescriptors_ = 0;
    ReleaseBarriersLocked(UINT64_MAX);
}

} // namespace xpc
