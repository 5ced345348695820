// Plays the driver in a process of its own: takes the application's endpoint
// from descriptor 3, connects to it through the client registry as the
// driver does, and sends one buffer of audio and one volume change.
//   driver_peer FRAMES VOLUME
// Exits 0 once both messages have been handed over, 1 on failure.
#include <cstdlib>
#include <vector>

#include "library/system/threads/signal_object.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client_manager.h"
#include "platform/xpc/xpc_endpoint.h"

namespace {

constexpr int kEndpointFd = 3;
constexpr unsigned int kWaitMs = 5000;

class DriverNotify : public LXPCEventNotify {
public:
    DriverNotify() { m_bClient = true; }
    void EvConnectionError(xpc::Connection*, LXPCErrorType) override {}
    void EvMessageSent(xpc::Connection*) override {
        if (++m_sent == 2) m_done.Signal();
    }
    bool WaitDone() { return m_done.WaitSignal(kWaitMs); }

private:
    std::atomic<int> m_sent{0};
    LSignalObject m_done;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 1;
    const int frames = std::atoi(argv[1]);
    const double volume = std::atof(argv[2]);
    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Adopt(kEndpointFd));

    DriverNotify notify;
    const int32_t id = LXPCClientManager::Create(&notify);
    LXPCClientManager::AddKeys(id, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(id, arVADHelperRxKeys, true);
    if (!LXPCClientManager::ConnectEndPoint(id, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex,
                                            endpoint.Get())) {
        return 1;
    }
    // Interleaved stereo: left counts up, right counts down.
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        samples[2 * i] = static_cast<float>(i);
        samples[2 * i + 1] = static_cast<float>(-i);
    }
    LList<LXPCDataListable> audio;
    LXPCDataListable::CreateAndAddToList(kVADHelperAudioData, LXPCDataPointerValue(samples.data()),
                                         samples.size() * sizeof(float), audio);
    LXPCClientManager::SendMessage(id, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex, audio, false);
    LList<LXPCDataListable> change;
    LXPCDataListable::CreateAndAddToList(kVADHelperVolumeChanged, -1, 0, change)->real = volume;
    LXPCClientManager::SendMessage(id, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex, change, false);
    const bool sent = notify.WaitDone();
    LXPCClientManager::DestroyAll();
    return sent ? 0 : 1;
}
