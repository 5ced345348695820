#include "platform/xpc/listener_core.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/xpc/frame_socket.h"
#include "platform/xpc/stream_core.h"
#include "platform/xpc/xpc_codec.h"

namespace xpc {

namespace {

constexpr int kAcceptBurst = 16;

sockaddr_un AddressOf(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A socket file whose listener is gone refuses connections.
bool IsStaleSocket(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        return false;
    }
    UniqueFd probe(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address = AddressOf(path);
    return probe.IsValid() && ::connect(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
           errno == ECONNREFUSED;
}

bool IsSeqpacketUnixSocket(int fd)
{
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &length) != 0 || value != AF_UNIX) {
        return false;
    }
    length = sizeof value;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &length) == 0 && value == SOCK_SEQPACKET;
}

} // namespace

// A peer on its way through screening.
struct ListenerCore::Admission {
    UniqueFd socket;
    std::shared_ptr<PeerPlace> place;
    PeerCredentials credentials;
    uint64_t epoch = 0;
};

ListenerCore::ListenerCore(bool anonymous, PeerPolicy policy, PeerLimits limits)
    : anonymous_(anonymous),
      peers_(std::make_shared<PeerTable>(std::move(limits))),
      policy_(policy ? std::make_shared<const PeerPolicy>(std::move(policy)) : nullptr)
{
}

ListenerCore::~ListenerCore()
{
    std::lock_guard<std::mutex> lock(mutex_);
    CloseAllLocked();
}

std::shared_ptr<ListenerCore> ListenerCore::OnSocket(UniqueFd listening, std::string socketPath, PeerPolicy policy,
                                                     PeerLimits limits)
{
    auto core = std::make_shared<ListenerCore>(false, std::move(policy), limits);
    std::lock_guard<std::mutex> lock(core->mutex_);
    // A socket the service manager made has its own queue length.
    (void)::listen(listening.Get(), kListenBacklog);
    struct stat st {};
    if (!socketPath.empty() && ::lstat(socketPath.c_str(), &st) == 0) {
        core->socketPath_ = std::move(socketPath);
        core->socketDevice_ = st.st_dev;
        core->socketInode_ = st.st_ino;
    }
    core->registration_ = Reactor::Get().Add(listening.Get(), core->weak_from_this(), EPOLLIN);
    if (core->registration_ == 0 || !core->StartIdleTimerLocked()) {
        return nullptr;
    }
    core->listening_ = std::move(listening);
    return core;
}

std::shared_ptr<ListenerCore> ListenerCore::Anonymous(PeerPolicy policy, PeerLimits limits)
{
    auto core = std::make_shared<ListenerCore>(true, std::move(policy), std::move(limits));
    std::lock_guard<std::mutex> lock(core->mutex_);
    return core->StartIdleTimerLocked() ? core : nullptr;
}

bool ListenerCore::StartIdleTimerLocked()
{
    const auto timeout = peers_->Limits().idleTimeout;
    if (timeout.count() <= 0) {
        return true;
    }
    idleTimer_.Reset(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!idleTimer_.IsValid()) {
        return false;
    }
    // A peer is closed within a quarter of the time-out after it is due.
    const auto tick = std::max(timeout / 4, std::chrono::milliseconds(10));
    itimerspec period {};
    period.it_interval.tv_sec = static_cast<time_t>(tick.count() / 1000);
    period.it_interval.tv_nsec = static_cast<long>(tick.count() % 1000) * 1000000;
    period.it_value = period.it_interval;
    if (::timerfd_settime(idleTimer_.Get(), 0, &period, nullptr) != 0) {
        return false;
    }
    idleRegistration_ = Reactor::Get().Add(idleTimer_.Get(), weak_from_this(), EPOLLIN);
    return idleRegistration_ != 0;
}

UniqueFd ListenerCore::BindListening(const std::string& path, mode_t mode, gid_t group)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsValid() || path.size() >= sizeof(sockaddr_un::sun_path)) {
        return {};
    }
    // The socket listens under a private name and is then linked to its
    // service name: a client that sees the name can connect at once, and a
    // second server never takes a listener still starting for a stale one.
    static std::atomic<unsigned> counter {0};
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%x.%x", unsigned(::getpid()), counter.fetch_add(1));
    std::string privateName = folder + suffix;
    if (privateName.size() >= sizeof(sockaddr_un::sun_path)) {
        privateName = path; // no room beside it: bind the name itself
    }
    sockaddr_un address = AddressOf(privateName);
    const bool beside = privateName != path;
    if (beside) {
        ::unlink(privateName.c_str()); // a leftover of a killed process with our pid
    }
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (beside || errno != EADDRINUSE || !IsStaleSocket(path) || ::unlink(path.c_str()) != 0 ||
            ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return {};
        }
    }
    // Group and mode are set before the socket gets its service name, so it
    // is never reachable with others.
    const bool grouped = group == static_cast<gid_t>(-1) || ::chown(privateName.c_str(), -1, group) == 0;
    if (!grouped || ::chmod(privateName.c_str(), mode) != 0 || ::listen(fd.Get(), kListenBacklog) != 0) {
        ::unlink(privateName.c_str());
        return {};
    }
    if (!beside) {
        return fd;
    }
    bool linked = ::link(privateName.c_str(), path.c_str()) == 0;
    if (!linked && errno == EEXIST && IsStaleSocket(path) && ::unlink(path.c_str()) == 0) {
        linked = ::link(privateName.c_str(), path.c_str()) == 0;
    }
    ::unlink(privateName.c_str());
    return linked ? std::move(fd) : UniqueFd {};
}

void ListenerCore::SetPeerPolicy(PeerPolicy policy)
{
    auto shared = policy ? std::make_shared<const PeerPolicy>(std::move(policy)) : nullptr;
    std::lock_guard<std::mutex> lock(usersMutex_);
    policy_ = std::move(shared);
}

int ListenerCore::CreateEndpointDescriptor()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!anonymous_ || cancelled_) {
        return -1;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        return -1;
    }
    UniqueFd mine(pair[0]);
    UniqueFd theirs(pair[1]);
    uint64_t registration = Reactor::Get().Add(mine.Get(), weak_from_this(), EPOLLIN | EPOLLRDHUP);
    if (registration == 0) {
        return -1;
    }
    rendezvous_.emplace(registration, std::move(mine));
    return theirs.Release();
}

void ListenerCore::OnReady(uint64_t registration, uint32_t)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (cancelled_) {
        return;
    }
    if (registration == idleRegistration_ && idleTimer_.IsValid()) {
        uint64_t expirations = 0;
        (void)!::read(idleTimer_.Get(), &expirations, sizeof expirations);
        Reactor::Get().Rearm(idleRegistration_, idleTimer_.Get(), EPOLLIN);
        // Closing a peer takes its lock; the listener's is not needed.
        lock.unlock();
        peers_->CloseIdle();
        return;
    }
    if (registration == registration_ && listening_.IsValid()) {
        AcceptLocked();
        return;
    }
    ReadRendezvousLocked(registration);
}

void ListenerCore::AcceptLocked()
{
    for (int i = 0; i < kAcceptBurst; ++i) {
        int fd = Reactor::Get().Accept(listening_.Get());
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            continue; // the peer gave up already, or we are out of descriptors
        }
        AdmitLocked(UniqueFd(fd));
    }
    Reactor::Get().Rearm(registration_, listening_.Get(), EPOLLIN);
}

void ListenerCore::ReadRendezvousLocked(uint64_t registration)
{
    auto it = rendezvous_.find(registration);
    if (it == rendezvous_.end()) {
        return;
    }
    std::vector<uint8_t> buffer(kFrameHeaderBytes + 64);
    for (int i = 0; i < kAcceptBurst; ++i) {
        size_t size = 0;
        bool truncated = false;
        std::vector<UniqueFd> descriptors;
        // A request carries exactly one socket; any more are closed unseen.
        IoResult result = ReceiveDatagram(it->second.Get(), buffer, &size, &descriptors, &truncated, 1);
        if (result == IoResult::WouldBlock) {
            break;
        }
        if (result == IoResult::PeerGone || result == IoResult::Failed) {
            // Every holder of this endpoint has let it go.
            Reactor::Get().Remove(registration, it->second.Get());
            rendezvous_.erase(it);
            return;
        }
        DecodedFrame frame;
        if (result == IoResult::Empty || truncated ||
            DecodeFrame(buffer.data(), size, std::move(descriptors), &frame) != DecodeStatus::Ok ||
            frame.kind != FrameKind::Connect || !IsSeqpacketUnixSocket(frame.connection.Get())) {
            MalformedRequestLocked();
            continue;
        }
        // A socket handed over may be blocking; accepted ones are made
        // non-blocking by the accept itself.
        int flags = ::fcntl(frame.connection.Get(), F_GETFL);
        ::fcntl(frame.connection.Get(), F_SETFL, (flags < 0 ? 0 : flags) | O_NONBLOCK);
        AdmitLocked(std::move(frame.connection));
    }
    Reactor::Get().Rearm(registration, it->second.Get(), EPOLLIN | EPOLLRDHUP);
}

void ListenerCore::MalformedRequestLocked()
{
    // One event tells of a burst of them.
    if (malformedPending_.exchange(true)) {
        return;
    }
    auto self = std::static_pointer_cast<ListenerCore>(shared_from_this());
    uint64_t epoch = Epoch();
    queue_.Post([self, epoch] {
        self->malformedPending_ = false;
        self->DeliverNow(epoch, ErrorDelivery(Error::MalformedMessage));
    });
}

void ListenerCore::AdmitLocked(UniqueFd socket)
{
    PeerCredentials credentials;
    // The groups and the executable are read while screening, for the peers
    // given a place: a flood of connections costs the I/O thread as little
    // as can be.
    ReadPeerIdentity(socket.Get(), &credentials);
    std::shared_ptr<PeerPlace> place = peers_->Take(credentials.uid);
    if (!place && peers_->MakeRoomFor(credentials.uid)) {
        place = peers_->Take(credentials.uid, true);
    }
    if (!place) {
        socket.Reset(); // over the limits: refused at once
        RefuseLocked(credentials);
        return;
    }
    auto admission = std::make_shared<Admission>();
    admission->socket = std::move(socket);
    admission->place = std::move(place);
    admission->credentials = std::move(credentials);
    admission->epoch = Epoch();
    std::shared_ptr<SerialQueue> queue;
    {
        std::lock_guard<std::mutex> users(usersMutex_);
        UserQueue& user = screening_[admission->credentials.uid];
        if (!user.queue) {
            user.queue = std::make_shared<SerialQueue>();
            user.queue->SetTenant(admission->credentials.uid, admission->place->Privileged());
        }
        ++user.pending;
        queue = user.queue;
    }
    auto self = std::static_pointer_cast<ListenerCore>(shared_from_this());
    queue->Post([self, admission] { self->Screen(admission); });
}

void ListenerCore::Screen(const std::shared_ptr<Admission>& admission)
{
    std::shared_ptr<const PeerPolicy> policy;
    {
        std::lock_guard<std::mutex> lock(usersMutex_);
        policy = policy_;
    }
    PeerCredentials& credentials = admission->credentials;
    credentials.groups = ReadPeerGroups(admission->socket.Get());
    if (credentials.pid > 0) {
        credentials.executable = ExecutableOfProcess(credentials.pid);
    }
    const bool accepted = !policy || !*policy || (*policy)(credentials);
    Deliver(admission, accepted);
    std::lock_guard<std::mutex> lock(usersMutex_);
    auto it = screening_.find(credentials.uid);
    if (it != screening_.end()) {
        --it->second.pending;
        ForgetIdleUserLocked(it);
    }
}

void ListenerCore::ForgetIdleUserLocked(std::map<uid_t, UserQueue>::iterator it)
{
    if (it->second.pending == 0 && it->second.delivering == 0) {
        if (it->second.held) {
            it->second.queue->Resume();
        }
        screening_.erase(it); // the queue goes once its last task has run
    }
}

void ListenerCore::Delivered(uid_t uid)
{
    std::lock_guard<std::mutex> lock(usersMutex_);
    auto it = screening_.find(uid);
    if (it == screening_.end()) {
        return;
    }
    UserQueue& user = it->second;
    --user.delivering;
    if (user.held && user.delivering < kMaxDeliveringPerUser) {
        user.held = false;
        user.queue->Resume();
    }
    ForgetIdleUserLocked(it);
}

void ListenerCore::Deliver(const std::shared_ptr<Admission>& admission, bool accepted)
{
    if (!accepted) {
        // Closed before anything is read from it, and its place given back.
        admission->socket.Reset();
        admission->place.reset();
    }
    const uid_t uid = admission->credentials.uid;
    {
        std::lock_guard<std::mutex> lock(usersMutex_);
        UserQueue& user = screening_[uid];
        if (++user.delivering >= kMaxDeliveringPerUser && !user.held && user.queue) {
            // Runs on that queue: its next screening waits for a resume.
            user.held = true;
            user.queue->Suspend();
        }
    }
    auto self = std::static_pointer_cast<ListenerCore>(shared_from_this());
    queue_.Post([self, admission, accepted, uid] {
        self->DeliverNow(admission->epoch, [&](Connection* owner, const EventHandler& handler) {
            Event event;
            event.connection = owner;
            event.credentials = &admission->credentials;
            if (!accepted) {
                event.kind = EventKind::PeerRefused;
                handler(event);
                return;
            }
            // A named service's peers may be of many users: each user's
            // are read on its own queues.
            auto core = StreamCore::OnSocket(std::move(admission->socket), StreamCore::Role::Peer,
                                             admission->credentials, admission->place, !self->anonymous_);
            admission->place.reset();
            if (!core) {
                return;
            }
            Connection* peer = Connection::Wrap(core);
            event.kind = EventKind::NewPeer;
            event.peer = peer;
            handler(event);
            peer->Release(); // closed here unless the handler kept it
        });
        // A peer nobody took (the listener ended, or no handler) goes now.
        admission->socket.Reset();
        admission->place.reset();
        self->Delivered(uid);
    });
}

void ListenerCore::RefuseLocked(const PeerCredentials& credentials)
{
    {
        // A flood of refusals is told in part: a bounded number of them
        // wait for the handler, and one task tells those there are, so that
        // each costs the I/O thread little more than its place in a list.
        std::lock_guard<std::mutex> lock(refusalsMutex_);
        if (refusals_.size() >= kMaxWaitingRefusals) {
            return;
        }
        try {
            refusals_.push_back(Refusal {Epoch(), credentials});
        } catch (...) {
            return;
        }
        if (refusalsPosted_) {
            return;
        }
        refusalsPosted_ = true;
    }
    auto self = std::static_pointer_cast<ListenerCore>(shared_from_this());
    queue_.Post([self] { self->TellRefusals(); });
}

void ListenerCore::TellRefusals()
{
    std::vector<Refusal> told;
    {
        std::lock_guard<std::mutex> lock(refusalsMutex_);
        told.swap(refusals_);
        refusalsPosted_ = false;
    }
    for (const Refusal& refusal : told) {
        DeliverNow(refusal.epoch, [&](Connection* owner, const EventHandler& handler) {
            Event event;
            event.kind = EventKind::PeerRefused;
            event.connection = owner;
            event.credentials = &refusal.credentials;
            handler(event);
        });
    }
}

void ListenerCore::Cancel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    CloseAllLocked();
    EndEpoch();
    PostError(Error::ConnectionInvalid);
}

void ListenerCore::CloseAllLocked()
{
    if (listening_.IsValid()) {
        Reactor::Get().Remove(registration_, listening_.Get());
        listening_.Reset();
        // Remove the socket file only while it is still the one we bound.
        struct stat st {};
        if (!socketPath_.empty() && ::lstat(socketPath_.c_str(), &st) == 0 && st.st_dev == socketDevice_ &&
            st.st_ino == socketInode_) {
            ::unlink(socketPath_.c_str());
        }
    }
    for (auto& [registration, fd] : rendezvous_) {
        Reactor::Get().Remove(registration, fd.Get());
    }
    rendezvous_.clear();
    if (idleTimer_.IsValid()) {
        Reactor::Get().Remove(idleRegistration_, idleTimer_.Get());
        idleTimer_.Reset();
    }
}

} // namespace xpc
