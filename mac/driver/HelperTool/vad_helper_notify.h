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

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "mac/driver/HelperTool/xpc_mach_server.h"
#include "mac/driver/HelperTool/xpc_server_event_notify.h"
#include "platform/xpc/xpc_endpoint.h"

class LVADHelperNotify : public LXPCServerEventNotify {
public:
    // Set at start; the first "LOAD_DRIVER" that finds the driver current
    // restarts the audio server once and clears it.
    static std::atomic<bool> bHelperRestarted;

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
    // driver is in place and current.
    bool LoadDriver(uid_t uid);

private:
    void NewEndpoint(xpc::Connection* connection, xpc::Dictionary* message, uid_t uid, const LXPCData& value);
    void RequestEndpoint(xpc::Connection* connection, xpc::Dictionary* message, uid_t uid);
    void Reply(xpc::Connection* connection, xpc::Dictionary* message, const char* key, int64_t value,
               uint64_t length);
    void RemoveOlderProduct();
    bool RestartAudioServer(uid_t uid);

    LXPCMachServer* m_server = nullptr;
    std::mutex m_mutex;  // guards the two maps
    std::map<uid_t, xpc::Ref<xpc::Endpoint>> m_endpoints;
    std::map<uid_t, xpc::Ref<xpc::Connection>> m_drivers;
    std::mutex m_installMutex;  // one installation at a time
};
