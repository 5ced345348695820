#include "mac/driver/HelperTool/xpc_mach_server.h"

#include "mac/audio/xpc/mach_service_folder.h"
#include "platform/runloop/main_loop.h"

LXPCMachServer::LXPCMachServer(LXPCServerEventNotify* notify) : LXPCServerBase(notify) {
    SetPeerCheck(true);
}

LXPCMachServer::~LXPCMachServer() = default;

void LXPCMachServer::Start(const char* serviceName, uint64_t) {
    if (serviceName == nullptr) return;
    xpc::ListenerOptions options;
    options.folder = LXPCGetMachServiceFolder();
    options.folderMode = kServiceFolderMode;
    options.socketMode = kServiceSocketMode;
    if (m_serviceGroup != static_cast<gid_t>(-1)) {
        options.socketMode = kServiceGroupSocketMode;
        options.socketGroup = m_serviceGroup;
    }
    options.acceptActivation = true;
    if (!StartListening(serviceName, options)) return;
    zephon::runloop::MainLoop::Application().Run();
    StopListening();
}
