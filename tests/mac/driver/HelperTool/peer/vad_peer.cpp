// Plays the application or the driver of one user against the helper, in a
// process of its own:
//   vad_peer app UID MARKER WAIT_MS
//     registers an endpoint as the application does, writes "registered" to
//     standard output once the helper answered, and takes audio for WAIT_MS.
//     Exits 0 when audio came and every frame carried MARKER, 3 when none
//     came, 4 when audio with another marker came.
//   vad_peer driver UID MARKER WAIT_MS
//     asks the helper for its user's endpoint as the driver does, connects
//     to every endpoint it is given (in the reply or pushed later), writes
//     "connected" to standard output the first time, and sends frames
//     carrying MARKER until WAIT_MS have passed. Exits 0 when it was given
//     an endpoint, 3 when it was not.
// Started as root with another UID, it becomes that user first.
#include <grp.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "mac/audio/device/filter_driver.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/vad_locations.h"
#include "mac/audio/xpc/xpc_client_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

bool BecomeUser(uid_t uid) {
    if (uid == getuid()) return true;
    return setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0 && getuid() == uid;
}

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int RunApp(float marker, int waitMs) {
    LFilterDriver driver;
    LFilterDriver::TimeOuts timeOuts;
    timeOuts.replyMs = 3000;
    driver.SetTimeOuts(timeOuts);
    driver.SetPlugInsFolder("/nonexistent");
    driver.ConnectToHelperAndLoadDriver(kVADDriverBundleName);
    Say("registered");
    bool any = false;
    bool foreign = false;
    auto packet = std::make_unique<LUFAudioPacket>();
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    while (Clock::now() < end) {
        packet->framesWanted = 4096;
        const int64_t frames = driver.GetNextAudioPacket(packet.get());
        const float* samples = reinterpret_cast<const float*>(packet->samples);
        for (int64_t i = 0; i < frames * 2; ++i) {
            if (samples[i] == marker) {
                any = true;
            } else {
                foreign = true;
            }
        }
        if (frames == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    driver.Disconnect();
    if (foreign) return 4;
    return any ? 0 : 3;
}

class DriverNotify : public LXPCEventNotify {
public:
    DriverNotify() { m_bClient = true; }
    void EvConnectionError(xpc::Connection*, LXPCErrorType) override {}
    void EvMessageSent(xpc::Connection*) override {}
    void EvMessageReceived(xpc::Connection*, xpc::Dictionary*, const LXPCData* items, uint64_t count) override {
        Take(items, count);
    }
    void EvReplyReceived(xpc::Connection*, const LXPCData* items, uint64_t count) override { Take(items, count); }

    int32_t id = 0;
    std::atomic<bool> connected{false};

private:
    void Take(const LXPCData* items, uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) {
            if (std::strcmp(items[i].GetName(), kVADHelperSendEndpoint) != 0) continue;
            auto* endpoint = static_cast<xpc::Endpoint*>(const_cast<void*>(items[i].GetPointer()));
            if (endpoint == nullptr) continue;
            LXPCClientManager::Disconnect(id, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex);
            if (LXPCClientManager::ConnectEndPoint(id, kVADHelperEndPointConnection,
                                                   kVADHelperEndPointConnectionIndex, endpoint) &&
                !connected.exchange(true)) {
                Say("connected");
            }
        }
    }
};

int RunDriver(float marker, int waitMs) {
    DriverNotify notify;
    notify.id = LXPCClientManager::Create(&notify);
    if (!LXPCClientManager::Connect(notify.id, kVADHelperServiceName, kVADHelperServiceIndex, true)) return 1;
    LXPCClientManager::AddKeys(notify.id, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(notify.id, arVADHelperRxKeys, true);
    LList<LXPCDataListable> request;
    LXPCDataListable::CreateAndAddToList(kVADHelperRequestEndpoint, 1, 0, request);
    LXPCClientManager::SendMessage(notify.id, kVADHelperServiceName, kVADHelperServiceIndex, request, true);

    const std::vector<float> frames(2 * 64, marker);
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    while (Clock::now() < end) {
        if (notify.connected.load()) {
            LList<LXPCDataListable> audio;
            LXPCDataListable::CreateAndAddToList(kVADHelperAudioData, LXPCDataPointerValue(frames.data()),
                                                 frames.size() * sizeof(float), audio);
            LXPCClientManager::SendMessage(notify.id, kVADHelperEndPointConnection,
                                           kVADHelperEndPointConnectionIndex, audio, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool connected = notify.connected.load();
    LXPCClientManager::DestroyAll();
    return connected ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 1;
    const uid_t uid = static_cast<uid_t>(std::atol(argv[2]));
    const float marker = static_cast<float>(std::atof(argv[3]));
    const int waitMs = std::atoi(argv[4]);
    if (!BecomeUser(uid)) return 2;
    LVADUseInstallRootServiceFolder();
    if (std::strcmp(argv[1], "app") == 0) return RunApp(marker, waitMs);
    if (std::strcmp(argv[1], "driver") == 0) return RunDriver(marker, waitMs);
    return 1;
}
