#pragma once
#include "platform/xpc/unique_fd.h"
#include "platform/xpc/xpc_object.h"

namespace xpc {

class Connection;

// The right to open connections to one anonymous listener. It travels in
// messages like a descriptor and can be passed on through any number of
// processes; whoever holds it can connect (Connection::CreateFromEndpoint),
// and nobody else can, since the listener has no name in the file system.
// Underneath it is one end of a socket pair whose other end the listener
// watches for connection requests.
class Endpoint final : public Object {
public:
    // A new endpoint of an anonymous listener; null for any other connection
    // and for a cancelled listener.
    static Endpoint* Create(Connection* anonymousListener);
    // Takes over a received rendezvous descriptor.
    static Endpoint* Adopt(int fd);

    // Still owned by the endpoint.
    int Descriptor() const { return fd_.Get(); }

private:
    explicit Endpoint(int fd);
    ~Endpoint() override = default;

    UniqueFd fd_;
};

} // namespace xpc
