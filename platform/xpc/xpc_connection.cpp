/*
 * Connection is a reference-counted handle over a shared ConnectionCore that does the real work.
 * Each factory builds a core: a stream to a service socket path, a stream on one end of a socket
 * pair whose other end was sent through an endpoint, or a listener core. It then passes the core
 * to Wrap, which links handle and core both ways and registers the core for
 * AnnounceTerminationImminent. Every other method forwards to the core, after checking a null
 * message or an empty callback.
 */
#include "platform/xpc/xpc_connection.h"

#include <sys/socket.h>

#include "platform/xpc/connection_core.h"
#include "platform/xpc/frame_socket.h"
#include "platform/xpc/listener_core.h"
#include "platform/xpc/service_folder.h"
#include "platform/xpc/socket_activation.h"
#include "platform/xpc/stream_core.h"
#include "platform/xpc/xpc_codec.h"
#include "platform/xpc/xpc_endpoint.h"

namespace xpc {

const char* ErrorName(Error error)
{
    switch (error) {
    case Error::None: return "none";
    case Error::ConnectionInvalid: return "connection invalid";
    case Error::ConnectionInterrupted: return "connection interrupted";
    case Error::TerminationImminent: return "termination imminent";
    case Error::MalformedMessage: return "malformed message";
    case Error::SendFailed: return "send failed";
    case Error::TimedOut: return "timed out";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return "unknown";
}

Connection::Connection(std::shared_ptr<ConnectionCore> core) : Object(Type::Connection), core_(std::move(core)) {}

Connection::~Connection()
{
    // core_ is never null here, since Wrap refuses a null core before constructing; this undoes
    // the AttachOwner link made in Wrap.
    core_->DetachOwner();
}

Connection* Connection::Wrap(std::shared_ptr<ConnectionCore> core)
{
    if (!core) {
        return nullptr;
    }
    // The new handle starts with the one reference that Object gives it, which the caller of the
    // factory owns.
    Connection* connection = new Connection(core);
    core->AttachOwner(connection);
    // Tracking is what lets ForEachTracked in AnnounceTerminationImminent reach this core later.
    ConnectionCore::Track(core);
    return connection;
}

Connection* Connection::CreateToService(std::string_view name, std::string_view folder)
{
    std::string path;
    // A name or folder that MakeServicePath rejects gives null before any core exists; no socket
    // is touched here.
    if (!MakeServicePath(folder, name, &path)) {
        return nullptr;
    }
    return Wrap(StreamCore::ToService(std::move(path)));
}

Connection* Connection::CreateFromEndpoint(Endpoint* endpoint)
{
    if (!endpoint || endpoint->Descriptor() < 0) {
        return nullptr;
    }
    int pair[2];
    // SEQPACKET keeps each frame's boundaries; non-blocking matches sends that never block, and
    // close-on-exec keeps both ends out of child processes.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        return nullptr;
    }
    UniqueFd mine(pair[0]);
    UniqueFd theirs(pair[1]);
    EncodedFrame frame;
    // The frame carries theirs as a descriptor, so the listener receives its own copy of our peer
    // end.
    EncodeConnectFrame(theirs.Get(), &frame);
    // On failure both UniqueFd objects close their ends when the function returns.
    if (SendDatagram(endpoint->Descriptor(), frame.bytes.data(), frame.bytes.size(), frame.descriptors.data(),
                     frame.descriptors.size()) != IoResult::Done) {
        return nullptr;
    }
    // Once the listener holds its copy, ours is closed so the only holder of the far end is the
    // listener.
    theirs.Reset();
    // Both ends of a socket pair report the process that made it, so the
    // listener's credentials cannot be learnt here.
    return Wrap(StreamCore::OnSocket(std::move(mine), StreamCore::Role::EndpointClient, PeerCredentials()));
}

Connection* Connection::CreateServiceListener(std::string_view name, const ListenerOptions& options)
{
    if (!IsValidServiceName(name)) {
        return nullptr;
    }
    // A socket passed by the service manager for this name takes precedence over binding, and is
    // wrapped with an empty path, unlike the bound case below.
    if (options.acceptActivation) {
        int fd = TakeActivatedSocket(name);
        // A negative result means no socket was passed for the name; fall through to binding one.
        if (fd >= 0) {
            return Wrap(ListenerCore::OnSocket(UniqueFd(fd), std::string(), options.policy, options.limits));
        }
    }
    std::string folder = options.folder.empty() ? DefaultServiceFolder() : options.folder;
    std::string path;
    // Short-circuit order: the path is only built once the folder exists or was created with
    // folderMode.
    if (!EnsureServiceFolder(folder, options.folderMode) || !MakeServicePath(folder, name, &path)) {
        return nullptr;
    }
    // BindListening applies socketMode and socketGroup; an invalid descriptor means the bind
    // failed.
    UniqueFd fd = ListenerCore::BindListening(path, options.socketMode, options.socketGroup);
    if (!fd.IsValid()) {
        return nullptr;
    }
    return Wrap(ListenerCore::OnSocket(std::move(fd), path, options.policy, options.limits));
}

Connection* Connection::CreateAnonymousListener(PeerPolicy policy, PeerLimits limits)
{
    return Wrap(ListenerCore::Anonymous(std::move(policy), limits));
}

void Connection::SetEventHandler(EventHandler handler)
{
    core_->SetEventHandler(std::move(handler));
}

void Connection::SetPeerPolicy(PeerPolicy policy)
{
    core_->SetPeerPolicy(std::move(policy));
}

void Connection::Resume()
{
    core_->Resume();
}

void Connection::Suspend()
{
    core_->Suspend();
}

void Connection::Cancel()
{
    core_->Cancel();
}

bool Connection::IsListener() const
{
    return core_->IsListener();
}

bool Connection::Send(Dictionary* message)
{
    // A null message returns false without reaching the core.
    return message && core_->Send(*message);
}

void Connection::SendWithReply(Dictionary* message, ReplyHandler handler)
{
    // Even with no message the handler is called exactly once, with SendFailed, keeping the
    // ReplyHandler contract.
    if (!message) {
        if (handler) {
            handler(nullptr, Error::SendFailed);
        }
        return;
    }
    core_->SendWithReply(*message, std::move(handler));
}

Dictionary* Connection::SendWithReplySync(Dictionary* message, int timeoutMs, Error* error)
{
    // why aliases the caller's error or a local, so the code below can write it unconditionally.
    Error ignored = Error::None;
    Error& why = error ? *error : ignored;
    why = Error::None;
    if (!message) {
        why = Error::SendFailed;
        return nullptr;
    }
    Ref<Dictionary> reply = core_->SendWithReplySync(*message, timeoutMs, &why);
    if (reply) {
        // Gives the reply a reference to this connection, so RemoteConnection works on it; Leak
        // then hands the reply's own reference to the caller, or returns null.
        reply->SetRemoteConnection(this);
    }
    return reply.Leak();
}

void Connection::SendBarrier(std::function<void()> barrier)
{
    // An empty function is dropped without reaching the core.
    if (barrier) {
        core_->SendBarrier(std::move(barrier));
    }
}

PeerCredentials Connection::GetPeerCredentials() const
{
    return core_->GetPeerCredentials();
}

void Connection::SetKeepWhenIdle(bool keep)
{
    core_->SetKeepWhenIdle(keep);
}

int Connection::CreateEndpointDescriptor()
{
    return core_->CreateEndpointDescriptor();
}

void AnnounceTerminationImminent()
{
    ConnectionCore::ForEachTracked([](ConnectionCore& core) { core.AnnounceTermination(); });
}

} // namespace xpc
