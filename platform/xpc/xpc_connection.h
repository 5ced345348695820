#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xpc/peer_credentials.h"
#include "platform/xpc/xpc_object.h"

namespace xpc {

class ConnectionCore;
class Endpoint;

enum class Error {
    None,
    // The connection cannot be used any more: cancelled, its peer gone for
    // good (endpoint and accepted connections), or its service could not be
    // reached (a named service's connection tries again on the next send).
    ConnectionInvalid,
    // The named service went away; the next send connects again.
    ConnectionInterrupted,
    // The process is about to end (AnnounceTerminationImminent).
    TerminationImminent,
    // A frame that could not be decoded was dropped; the connection goes on.
    MalformedMessage,
    // The message was not sent: too large for a frame, or the peer stopped
    // reading and the backlog is full.
    SendFailed,
    // A synchronous reply did not come in time.
    TimedOut,
};

const char* ErrorName(Error error);

enum class EventKind {
    Message,     // message: a received message (a request when it ExpectsReply)
    Error,       // error
    NewPeer,     // listeners: peer is a new connection, suspended, with credentials
    PeerRefused, // listeners: the policy or the peer limits turned a peer away;
                 // credentials say who
};

// One event of a connection, valid for the call of the handler. Keep the
// message or the peer by taking a reference: a new peer that nobody retains is
// closed when the handler returns.
struct Event {
    EventKind kind = EventKind::Error;
    Connection* connection = nullptr;
    Dictionary* message = nullptr;
    Connection* peer = nullptr;
    Error error = Error::None;
    const PeerCredentials* credentials = nullptr;
};

using EventHandler = std::function<void(const Event&)>;
// Called exactly once per request: with the reply (valid for the call) and
// Error::None, or with null and the error.
using ReplyHandler = std::function<void(Dictionary* reply, Error error)>;

// How many peers of a listener may be connected at once, in all and of one
// user, and what each may hold; a peer beyond the limits is refused before
// anything is read from it.
struct PeerLimits {
    size_t total = 128;
    size_t perUser = 16;
    // Places of the total that only root and the users mayUseReserve names
    // may take, so that others pressing the listener never shut them out.
    size_t reserved = 0;
    // With several users connected, each may hold only its share of the
    // places open to all (divided among them and one more), but never fewer
    // than this; as many places are kept for users who hold none yet. When
    // the places are taken, a user below its share gets the place of the
    // longest idle peer of a user above it.
    size_t minShare = 2;
    // A peer that has sent nothing and has nothing in hand for this long is
    // closed (0: never), unless its owner keeps it (SetKeepWhenIdle).
    std::chrono::milliseconds idleTimeout {0};
    // Most descriptors a peer may have in flight: received and not yet
    // handled, or waiting to be sent to it. A frame carrying more is refused
    // and its descriptors closed before they reach this process.
    size_t descriptors = 64;
    // Who may take the reserved places besides root; empty: root alone.
    std::function<bool(uid_t)> mayUseReserve;
};

struct ListenerOptions {
    std::string folder;                 // empty: DefaultServiceFolder()
    mode_t folderMode = 0700;           // when the folder has to be created
    mode_t socketMode = 0600;           // connecting needs write permission
    gid_t socketGroup = static_cast<gid_t>(-1); // the socket's group; -1 keeps ours
    PeerPolicy policy;                  // empty: every peer is taken
    bool acceptActivation = true;       // take a socket passed by the service manager
    PeerLimits limits;
};

// A connection: to a named service, from an endpoint, a peer accepted by a
// listener, or a listener itself (named or anonymous).
//
// Created suspended: set the event handler, then Resume. Each connection
// delivers its events, and the replies to its requests, one at a time in the
// order they happened, on a small shared pool of threads (never two at once
// for one connection). The last Release cancels it quietly; Cancel ends it at
// once, fails every reply still awaited with ConnectionInvalid and delivers
// ConnectionInvalid as its last event.
class Connection final : public Object {
public:
    // Connects to the service's socket in the folder when the first message is
    // sent, and again after the service went away. Null for an invalid name.
    static Connection* CreateToService(std::string_view name, std::string_view folder = {});
    // Opens a new connection to the endpoint's listener at once; null when the
    // listener is gone.
    static Connection* CreateFromEndpoint(Endpoint* endpoint);
    // Listens at the service's socket in the folder (a stale socket left by a
    // dead process is replaced; a live one makes this fail), or takes the
    // socket that a service manager passed for the name. Null on failure.
    static Connection* CreateServiceListener(std::string_view name, const ListenerOptions& options = {});
    // A listener without a name; only holders of its endpoints can connect.
    static Connection* CreateAnonymousListener(PeerPolicy policy = {}, PeerLimits limits = {});

    void SetEventHandler(EventHandler handler);
    // Listeners: who may connect. Peers already taken stay.
    void SetPeerPolicy(PeerPolicy policy);
    void Resume();
    void Suspend();
    void Cancel();
    bool IsListener() const;

    // Sending never blocks; messages go out in the order of the calls. False
    // when the message was not handed over (see Error).
    bool Send(Dictionary* message);
    void SendWithReply(Dictionary* message, ReplyHandler handler);
    // Waits for the reply on the calling thread, which may be this
    // connection's own thread. Returns the reply with a reference the caller
    // owns, or null with the reason in error.
    Dictionary* SendWithReplySync(Dictionary* message, int timeoutMs, Error* error = nullptr);
    // Runs on the connection's thread once every message sent before it has
    // been handed to the socket (or dropped with the connection).
    void SendBarrier(std::function<void()> barrier);

    // The peer as the kernel saw it at connect time; unknown (pid 0) before a
    // named service's connection has connected and for connections made from
    // an endpoint.
    PeerCredentials GetPeerCredentials() const;
    // Peers accepted by a listener with an idle time-out: a kept peer is
    // never closed for being idle (one that waits for pushed messages).
    void SetKeepWhenIdle(bool keep);

private:
    friend class ConnectionCore;
    friend class ListenerCore;
    friend class Endpoint;

    explicit Connection(std::shared_ptr<ConnectionCore> core);
    ~Connection() override;

    static Connection* Wrap(std::shared_ptr<ConnectionCore> core);
    int CreateEndpointDescriptor();

    std::shared_ptr<ConnectionCore> core_;
};

// Delivers TerminationImminent to every connection and listener of the
// process, in each one's order; for a process told to end (SIGTERM).
void AnnounceTerminationImminent();

} // namespace xpc
