// Plays the helper in a process of its own: serves the named service in the
// folder with the helper's peer limits and answers each "LOAD_DRIVER" with
// "LOAD_DRIVER_REPLY" = true and the path back as "AUDIO_DATA"; a path
// starting with "/slow" keeps the handler busy for a second first.
//   mach_server_peer FOLDER NAME [POLICY [OPTION...]]
// POLICY: "same-user" (the default), "everyone", "parent" (only the process
// that started it) or "none" (no policy set).
// OPTION: "idle-ms=N" closes idle peers after N ms; "seats=FOLDER" reads the
// active seats from logind's state in the folder; "policy-ms=N" makes each
// screening take N ms; "screenings" answers "screened=N" as "AUDIO_DATA",
// the number of screenings so far.
// Runs until it is ended.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/driver/HelperTool/xpc_mach_server.h"
#include "platform/xpc/active_session.h"

namespace {

std::atomic<int> screenings{0};
bool answerScreenings = false;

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
            const std::string data = answerScreenings ? "screened=" + std::to_string(screenings.load()) : path;
            LList<LXPCDataListable> reply;
            LXPCDataListable::CreateAndAddToList(kVADHelperAudioData, LXPCDataPointerValue(data.c_str()), data.size(),
                                                 reply);
            LXPCDataListable::CreateAndAddToList(kVADHelperLoadDriverReply, 1, 0, reply);
            m_server->SendReply(connection, message, reply);
        }
    }

private:
    LXPCMachServer* m_server = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 1;
    const std::string policy = argc >= 4 ? argv[3] : "same-user";
    LXPCSetMachServiceFolder(argv[1]);
    HelperNotify notify;
    LXPCMachServer server(&notify);
    notify.SetServer(&server);
    server.AddKeys(arVADHelperTxKeys, true);
    server.AddKeys(arVADHelperRxKeys, false);
    xpc::PeerLimits limits = LXPCMachServer::ServiceLimits();
    int policyMs = 0;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = option.substr(option.find('=') + 1);
        if (option.rfind("idle-ms=", 0) == 0) {
            limits.idleTimeout = std::chrono::milliseconds(std::atoi(value.c_str()));
        } else if (option.rfind("seats=", 0) == 0) {
            limits.mayUseReserve = xpc::RootOrActiveSeatUser(value);
        } else if (option.rfind("policy-ms=", 0) == 0) {
            policyMs = std::atoi(value.c_str());
        } else if (option == "screenings") {
            answerScreenings = true;
        } else {
            return 1;
        }
    }
    server.SetPeerLimits(limits);
    xpc::PeerPolicy chosen;
    if (policy == "same-user") {
        chosen = xpc::SameUserPolicy();
    } else if (policy == "everyone") {
        chosen = [](const xpc::PeerCredentials&) { return true; };
    } else if (policy == "parent") {
        const pid_t parent = ::getppid();
        chosen = [parent](const xpc::PeerCredentials& peer) { return peer.pid == parent; };
    } else if (policy != "none") {
        return 1;
    }
    if (chosen) {
        server.SetPeerPolicy([chosen, policyMs](const xpc::PeerCredentials& peer) {
            ++screenings;
            if (policyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(policyMs));
            return chosen(peer);
        });
    }
    server.Start(argv[2]);
    return 1;
}
