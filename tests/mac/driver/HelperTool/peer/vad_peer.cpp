// Plays the application or the driver of one user against the helper, in a
// process of its own:
//   vad_peer app UID MARKER WAIT_MS [until-closed]
//     registers an endpoint as the application does, writes "registered" to
//     standard output once the helper answered, and takes audio for WAIT_MS;
//     writes "audio" the first time audio carrying MARKER came.
//     Exits 0 when audio came and every frame carried MARKER, 3 when none
//     came, 4 when audio with another marker came.
//   vad_peer driver UID MARKER WAIT_MS [until-closed]
//     asks the helper for its user's endpoint as the driver does, writes
//     "answered" once the helper replied, connects to every endpoint it is
//     given (in the reply or pushed later), writes "connected" to standard
//     output the first time, and sends frames carrying MARKER until WAIT_MS
//     have passed. Exits 0 when it was given an endpoint, 3 when it was not.
//   vad_peer asker UID 0 WAIT_MS [until-closed]
//     asks for its user's endpoint as a driver does, but over a connection
//     of its own: writes "answered" once the helper replied (with or without
//     an endpoint) and waits for endpoints pushed later. Exits 0 when it was
//     given an endpoint, 3 when it was not.
//   vad_peer load UID 0 0
//     sends "LOAD_DRIVER" as the application does and writes "loaded 1" or
//     "loaded 0" with the helper's answer ("loaded -" without one).
// With until-closed, app and driver end as soon as their standard input is
// closed, WAIT_MS being only the longest they wait.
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
#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/vad_locations.h"
#include "mac/audio/xpc/xpc_client_manager.h"
#include "platform/xpc/xpc_connection.h"

namespace {

using Clock = std::chrono::steady_clock;

// Set once standard input is closed, when the peer ends on that.
std::atomic<bool> stopAsked{false};

bool ShouldGoOn(Clock::time_point end) {
    return Clock::now() < end && !stopAsked.load();
}

void EndWhenInputCloses() {
    std::thread([] {
        char byte = 0;
        while (read(0, &byte, 1) > 0) {
        }
        stopAsked = true;
    }).detach();
}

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
    while (ShouldGoOn(end)) {
        packet->framesWanted = 4096;
        const int64_t frames = driver.GetNextAudioPacket(packet.get());
        const float* samples = reinterpret_cast<const float*>(packet->samples);
        for (int64_t i = 0; i < frames * 2; ++i) {
            if (samples[i] == marker) {
                if (!any) Say("audio");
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
    void EvReplyReceived(xpc::Connection*, const LXPCData* items, uint64_t count) override {
        if (!answered.exchange(true)) Say("answered");
        Take(items, count);
    }

    int32_t id = 0;
    std::atomic<bool> answered{false};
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
    while (ShouldGoOn(end)) {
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

int RunAsker(int waitMs) {
    std::atomic<bool> given{false};
    xpc::Ref<xpc::Connection> helper = xpc::Ref<xpc::Connection>::Adopt(
        xpc::Connection::CreateToService(kVADHelperServiceName, LXPCGetMachServiceFolder()));
    if (!helper) return 1;
    helper->SetEventHandler([&given](const xpc::Event& event) {
        if (event.kind == xpc::EventKind::Message && event.message->GetValueType(kVADHelperSendEndpoint) ==
                                                         xpc::Type::Endpoint) {
            given = true;
        }
    });
    helper->Resume();
    xpc::Ref<xpc::Dictionary> request = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    request->SetBool(kVADHelperRequestEndpoint, true);
    xpc::Error error = xpc::Error::None;
    xpc::Ref<xpc::Dictionary> reply =
        xpc::Ref<xpc::Dictionary>::Adopt(helper->SendWithReplySync(request.Get(), waitMs, &error));
    if (!reply) return 1;
    if (reply->GetValueType(kVADHelperSendEndpoint) == xpc::Type::Endpoint) given = true;
    Say("answered");
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    while (ShouldGoOn(end)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    helper->Cancel();
    return given.load() ? 0 : 3;
}

class LoadNotify : public LXPCEventNotify {
public:
    LoadNotify() { m_bClient = true; }
    void EvConnectionError(xpc::Connection*, LXPCErrorType) override {}
    void EvMessageSent(xpc::Connection*) override {}
    void EvReplyReceived(xpc::Connection*, const LXPCData* items, uint64_t count) override {
        for (uint64_t i = 0; i < count; ++i) {
            if (std::strcmp(items[i].GetName(), kVADHelperLoadDriverReply) == 0) {
                result = items[i].GetBool() ? 1 : 0;
            }
        }
    }
    std::atomic<int> result{-1};
};

int RunLoad() {
    LoadNotify notify;
    const int32_t id = LXPCClientManager::Create(&notify);
    if (!LXPCClientManager::Connect(id, kVADHelperServiceName, kVADHelperServiceIndex, true)) return 1;
    LXPCClientManager::AddKeys(id, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(id, arVADHelperRxKeys, true);
    LList<LXPCDataListable> request;
    static const char path[] = "/Applications/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver";
    LXPCDataListable::CreateAndAddToList(kVADHelperLoadDriver, LXPCDataPointerValue(path), 0, request);
    LXPCClientManager::SendMessage(id, kVADHelperServiceName, kVADHelperServiceIndex, request, true);
    // A restart may take the helper a while.
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (notify.result.load() < 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int result = notify.result.load();
    Say(result < 0 ? "loaded -" : result == 1 ? "loaded 1" : "loaded 0");
    LXPCClientManager::DestroyAll();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) return 1;
    const uid_t uid = static_cast<uid_t>(std::atol(argv[2]));
    const float marker = static_cast<float>(std::atof(argv[3]));
    const int waitMs = std::atoi(argv[4]);
    if (argc == 6 && std::strcmp(argv[5], "until-closed") == 0) EndWhenInputCloses();
    if (!BecomeUser(uid)) return 2;
    LVADUseInstallRootServiceFolder();
    if (std::strcmp(argv[1], "app") == 0) return RunApp(marker, waitMs);
    if (std::strcmp(argv[1], "driver") == 0) return RunDriver(marker, waitMs);
    if (std::strcmp(argv[1], "asker") == 0) return RunAsker(waitMs);
    if (std::strcmp(argv[1], "load") == 0) return RunLoad();
    return 1;
}
