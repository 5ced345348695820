#pragma once
// The helper's service: relays each user's application endpoint to that
// user's driver, and installs the driver of the installed application.
//
// The helper runs as root and every local user can reach it, so it decides
// on each message for the user the kernel reports for the connection: one
// endpoint per user, handed only to that user's driver; a driver request
// never names another user, and "LOAD_DRIVER" installs the genuine driver
// whatever path it names.

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "mac/driver/HelperTool/xpc_mach_server.h"
#include "mac/driver/HelperTool/xpc_server_event_notify.h"
#include "platform/xpc/xpc_endpoint.h"

class LVADHelperNotify : public LXPCServerEventNotify {
public:
    LVADHelperNotify();
    ~LVADHelperNotify() override;

    void SetXPCServer(LXPCMachServer* server);

    // Who may connect: any local process the kernel can name a user for.
    // What it may do is decided per message.
    static bool IsAcceptablePeer(const xpc::PeerCredentials& credentials);

    void EvConnectionError(xpc::Connection* connection, LXPCErrorType error) override;
    void EvMessageSent(xpc::Connection*) override {}
    void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message,
                           const LList<LXPCDataListable>& values) override;
    void EvReplyReceived(xpc::Connection*, const LList<LXPCDataListable>&) override {}
    void EvInvalidConnectionAttempt() override {}

    // The driver that "LOAD_DRIVER" installs: the installed application's own.
    static std::string GetGenuineDriverPath();
    static std::string GetInstalledDriverPath();

    // Installs the genuine driver for the user when it is newer than the
    // installed one and restarts the user's audio server; true when the
    // driver is in place and current. The first request of each user that
    // finds the driver current restarts that user's audio server once per
    // start of the helper.
    bool LoadDriver(uid_t uid);

private:
    void NewEndpoint(xpc::Connection* connection, xpc::Dictionary* message, uid_t uid, const LXPCData& value);
    void RequestEndpoint(xpc::Connection* connection, xpc::Dictionary* message, uid_t uid);
    void Reply(xpc::Connection* connection, xpc::Dictionary* message, const char* key, int64_t value,
               uint64_t length);
    void RemoveOlderProduct();
    bool RestartAudioServer(uid_t uid);
    // True the first time for each user.
    bool TakeRestartAllowance(uid_t uid);
    // The connection stays open however idle, in place of the user's one
    // kept before; m_mutex held.
    static void Keep(std::map<uid_t, xpc::Ref<xpc::Connection>>& kept, uid_t uid, xpc::Connection* connection);

    LXPCMachServer* m_server = nullptr;
    std::mutex m_mutex;  // guards the maps and the set
    std::map<uid_t, xpc::Ref<xpc::Endpoint>> m_endpoints;
    std::map<uid_t, xpc::Ref<xpc::Connection>> m_drivers;
    // The connection over which each user's application registered.
    std::map<uid_t, xpc::Ref<xpc::Connection>> m_applications;
    // The users whose audio server was restarted since the helper started.
    std::set<uid_t> m_restartedUsers;
    std::map<uid_t, std::unique_ptr<std::mutex>> m_restartMutexes;
    std::mutex m_installMutex;  // one installation at a time
};
