#pragma once
// A server for a per-user service named after its executable, served without
// a peer check: its socket lies in the user's own service folder, which only
// the user can enter.

#include "mac/driver/HelperTool/xpc_server_base.h"

class LXPCServer : public LXPCServerBase {
public:
    explicit LXPCServer(LXPCServerEventNotify* notify);
    ~LXPCServer() override;

    // Serves the current server on the service and runs this thread's main
    // loop; returns when the loop ends, or at once when there is no server or
    // the listener cannot be made.
    void Start();

    // The service name: the file name of this process's executable.
    static std::string GetServiceName();
};
