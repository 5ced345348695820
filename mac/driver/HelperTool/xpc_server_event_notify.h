#pragma once
// The event interface of a server: that of any connection owner, and word of
// the peers it turned away.

#include "mac/audio/xpc/xpc_event_notify.h"

class LXPCServerEventNotify : public LXPCEventNotify {
public:
    ~LXPCServerEventNotify() override = default;
    virtual void EvInvalidConnectionAttempt() {}
};
