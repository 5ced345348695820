#pragma once
// How the owner of connections hears about them. An owner whose client flag
// is set receives messages and replies as arrays, any other owner as lists.

#include <atomic>
#include <cstdint>

#include "library/foundation/list.h"
#include "mac/audio/xpc/xpc_data.h"
#include "platform/xpc/xpc_connection.h"

enum LXPCErrorType : int32_t {
    kLXPCErrorOther = 0,
    kLXPCErrorConnectionInvalid = 1,
    kLXPCErrorConnectionInterrupted = 2,
    kLXPCErrorTerminationImminent = 3,
};

LXPCErrorType LXPCErrorTypeFromError(xpc::Error error);

// The connection arguments name the connection an event came from; they are
// for comparing and answering, and are valid for the call.
class LXPCEventNotify {
public:
    LXPCEventNotify() = default;
    LXPCEventNotify(const LXPCEventNotify&) = delete;
    LXPCEventNotify& operator=(const LXPCEventNotify&) = delete;

    void Enable(bool enable) { m_bEnabled.store(enable); }
    bool IsEnabled() const { return m_bEnabled.load(); }
    bool IsClient() const { return m_bClient; }

    virtual void EvConnectionError(xpc::Connection* connection, LXPCErrorType error) = 0;
    virtual void EvMessageSent(xpc::Connection* connection) = 0;
    virtual void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message,
                                   const LList<LXPCDataListable>& values);
    virtual void EvReplyReceived(xpc::Connection* connection, const LList<LXPCDataListable>& values);
    virtual void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message, const LXPCData* items,
                                   uint64_t count);
    virtual void EvReplyReceived(xpc::Connection* connection, const LXPCData* items, uint64_t count);
    virtual ~LXPCEventNotify() = default;

protected:
    bool m_bClient = false;
    std::atomic<bool> m_bEnabled{true};
};

// The application's device client: receives arrays.
class LXPCClientEventNotify : public LXPCEventNotify {
public:
    LXPCClientEventNotify() { m_bClient = true; }
};
