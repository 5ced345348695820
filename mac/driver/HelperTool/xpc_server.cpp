/*
 * Starts the per-user service for whichever server was constructed last, which need not be the
 * object Start is called on. It listens under this executable's file name, with activation
 * accepted and no peer policy, runs the main loop, and stops listening when the loop ends.
 */
#include "mac/driver/HelperTool/xpc_server.h"

#include <unistd.h>

#include "platform/runloop/main_loop.h"

LXPCServer::LXPCServer(LXPCServerEventNotify* notify) : LXPCServerBase(notify) {
    // With the peer check off, NewConnectionHandler keeps every non-null peer and never consults a
    // policy.
    SetPeerCheck(false);
}

LXPCServer::~LXPCServer() = default;

std::string LXPCServer::GetServiceName() {
    std::string executable = xpc::ExecutableOfProcess(::getpid());
    size_t slash = executable.rfind('/');
    // For an executable at /usr/bin/tool this returns tool; a path with no slash is returned
    // whole.
    return slash == std::string::npos ? executable : executable.substr(slash + 1);
}

void LXPCServer::Start() {
    // New connections go to the server constructed last.
    LXPCServerBase* server = GetCurrentServer();
    if (server == nullptr) return;
    xpc::ListenerOptions options;
    options.acceptActivation = true;
    if (!server->StartListening(GetServiceName(), options)) return;
    zephon::runloop::MainLoop::Application().Run();
    server->StopListening();
}
