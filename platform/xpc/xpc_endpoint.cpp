/*
 * Wraps one rendezvous descriptor as a reference-counted object: Create asks an anonymous listener
 * for a new descriptor, Adopt takes a received one unchanged.
 */
#include "platform/xpc/xpc_endpoint.h"

#include "platform/xpc/xpc_connection.h"

namespace xpc {

Endpoint::Endpoint(int fd) : Object(Type::Endpoint), fd_(fd) {}

Endpoint* Endpoint::Create(Connection* anonymousListener)
{
    if (!anonymousListener) {
        return nullptr;
    }
    int fd = anonymousListener->CreateEndpointDescriptor();
    if (fd < 0) {
        return nullptr;
    }
    return new Endpoint(fd);
}

Endpoint* Endpoint::Adopt(int fd)
{
    return new Endpoint(fd);
}

} // namespace xpc
