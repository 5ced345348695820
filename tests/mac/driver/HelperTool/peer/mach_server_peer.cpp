// Plays the helper in a process of its own: serves the named service in the
// folder and answers each "LOAD_DRIVER" with "LOAD_DRIVER_REPLY" = true and
// the path back as "AUDIO_DATA"; a path starting with "/slow" keeps the
// handler busy for a second first.
//   mach_server_peer FOLDER NAME [POLICY]
// POLICY: "same-user" (the default), "everyone", "parent" (only the process
// that started it) or "none" (no policy set).
// Runs until it is ended.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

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
            const char* path = static_cast<const char*>(it->GetPointer());
            if (strncmp(path, "/slow", 5) == 0) std::this_thread::sleep_for(std::chrono::seconds(1));
            LList<LXPCDataListable> reply;
            LXPCDataListable::CreateAndAddToList(kVADHelperAudioData, LXPCDataPointerValue(path), strlen(path), reply);
            LXPCDataListable::CreateAndAddToList(kVADHelperLoadDriverReply, 1, 0, reply);
            m_server->SendReply(connection, message, reply);
        }
    }

private:
    LXPCMachServer* m_server = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 1;
    const std::string policy = argc == 4 ? argv[3] : "same-user";
    LXPCSetMachServiceFolder(argv[1]);
    HelperNotify notify;
    LXPCMachServer server(&notify);
    notify.SetServer(&server);
    server.AddKeys(arVADHelperTxKeys, true);
    server.AddKeys(arVADHelperRxKeys, false);
    if (policy == "same-user") {
        server.SetPeerPolicy(xpc::SameUserPolicy());
    } else if (policy == "everyone") {
        server.SetPeerPolicy([](const xpc::PeerCredentials&) { return true; });
    } else if (policy == "parent") {
        const pid_t parent = ::getppid();
        server.SetPeerPolicy([parent](const xpc::PeerCredentials& peer) { return peer.pid == parent; });
    } else if (policy != "none") {
        return 1;
    }
    server.Start(argv[2]);
    return 1;
}
