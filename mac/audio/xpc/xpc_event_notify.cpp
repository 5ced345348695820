/*
 * Maps platform errors onto the four error codes and gives empty default bodies for the message
 * and reply events, so an owner overrides only the list or array form it is sent.
 */
#include "mac/audio/xpc/xpc_event_notify.h"

// Only three errors get their own code; None, malformed messages, failed sends, timeouts and any
// other value become kLXPCErrorOther.
LXPCErrorType LXPCErrorTypeFromError(xpc::Error error) {
    switch (error) {
    case xpc::Error::ConnectionInvalid:
        return kLXPCErrorConnectionInvalid;
    case xpc::Error::ConnectionInterrupted:
        return kLXPCErrorConnectionInterrupted;
    case xpc::Error::TerminationImminent:
        return kLXPCErrorTerminationImminent;
    case xpc::Error::None:
    case xpc::Error::MalformedMessage:
    case xpc::Error::SendFailed:
    case xpc::Error::TimedOut:
        break;
    }
    return kLXPCErrorOther;
}

void LXPCEventNotify::EvMessageReceived(xpc::Connection*, xpc::Dictionary*, const LList<LXPCDataListable>&) {}

void LXPCEventNotify::EvReplyReceived(xpc::Connection*, const LList<LXPCDataListable>&) {}

void LXPCEventNotify::EvMessageReceived(xpc::Connection*, xpc::Dictionary*, const LXPCData*, uint64_t) {}

void LXPCEventNotify::EvReplyReceived(xpc::Connection*, const LXPCData*, uint64_t) {}
