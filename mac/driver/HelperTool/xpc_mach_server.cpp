#include "mac/driver/HelperTool/xpc_mach_server.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "mac/audio/xpc/mach_service_folder.h"
#include "platform/runloop/main_loop.h"
#include "platform/xpc/active_session.h"

namespace {

// Descriptors beside those of the peers: the standard ones, the I/O
// thread's, the listener's, and those a handler opens for a while.
constexpr size_t kDescriptorHeadroom = 256;

// Raises the soft limit (and, where allowed, the hard one) to at least need.
void RaiseDescriptorLimit(size_t need) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= need) return;
    struct rlimit wanted = limit;
    wanted.rlim_cur = need;
    if (wanted.rlim_max < need) wanted.rlim_max = need;
    if (setrlimit(RLIMIT_NOFILE, &wanted) == 0) return;
    // Not allowed to raise the hard limit: as far as it goes.
    wanted.rlim_max = limit.rlim_max;
    wanted.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0 || wanted.rlim_cur < need) {
        std::fprintf(stderr, "the service may hold only %llu descriptors, %zu are needed\n",
                     static_cast<unsigned long long>(wanted.rlim_cur), need);
    }
}

}  // namespace

LXPCMachServer::LXPCMachServer(LXPCServerEventNotify* notify) : LXPCServerBase(notify) {
    SetPeerCheck(true);
}

LXPCMachServer::~LXPCMachServer() = default;

xpc::PeerLimits LXPCMachServer::ServiceLimits() {
    xpc::PeerLimits limits;
    limits.total = 128;
    limits.perUser = 16;
    limits.reserved = 16;
    limits.minShare = 2;
    limits.idleTimeout = std::chrono::seconds(60);
    // A request carries at most an endpoint.
    limits.descriptors = 8;
    limits.mayUseReserve = xpc::RootOrActiveSeatUser();
    return limits;
}

size_t LXPCMachServer::DescriptorsNeeded(const xpc::PeerLimits& limits) {
    // Each peer's socket and what it may have in flight.
    return limits.total * (1 + limits.descriptors) + kDescriptorHeadroom;
}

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
    options.limits = m_limits;
    RaiseDescriptorLimit(DescriptorsNeeded(m_limits));
    if (!StartListening(serviceName, options)) return;
    zephon::runloop::MainLoop::Application().Run();
    StopListening();
}
