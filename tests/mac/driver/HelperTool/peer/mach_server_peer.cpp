// Plays the helper in a process of its own: serves the named service in the
// folder and answers each "LOAD_DRIVER" with "LOAD_DRIVER_REPLY" = true.
//   mach_server_peer FOLDER NAME
// Runs until it is ended.
#include <cstring>

#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/driver/HelperTool/xpc_mach_server.h"

namespace {

class HelperNotify : public LXPCServerEventNotify {
public:
    void SetServer(LXPCMachServer* server) { m_server = server; }

    void EvConnectionError(xpc::Connection* connection, LXPCErrorType error) override {
        if (error != kLXPCErrorConnectionInterrupted) m_server->Disconnect(connection);
    }
    void EvMessageSent(xpc::Connection*) override {}
    void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message,
                           const LList<LXPCDataListable>& values) override {
        for (LListConstIterator<LXPCDataListable> it(values); it.IsValid(); it.Next()) {
            if (strcmp(it->GetName(), kVADHelperLoadDriver) != 0) continue;
            LList<LXPCDataListable> reply;
            LXPCDataListable::CreateAndAddToList(kVADHelperLoadDriverReply, 1, 0, reply);
            m_server->SendReply(connection, message, reply);
        }
    }

private:
    LXPCMachServer* m_server = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 1;
    LXPCSetMachServiceFolder(argv[1]);
    HelperNotify notify;
    LXPCMachServer server(&notify);
    notify.SetServer(&server);
    server.AddKeys(arVADHelperTxKeys, true);
    server.AddKeys(arVADHelperRxKeys, false);
    server.SetPeerPolicy(xpc::SameUserPolicy());
    server.Start(argv[2]);
    return 1;
}
