// Audio messages as the driver sends them (441 stereo float frames, 3528
// bytes of "AUDIO_DATA") through the messaging classes: the driver's client
// sends through the registry to the application's endpoint, whose interface
// receives them as arrays. Beside it a plain SOCK_SEQPACKET socket pair
// carries the same bytes from one thread to another. The argument is how many
// messages may be in flight: 1 gives the latency from send to handler, 32
// the throughput. Compare each pair, not the absolute figures; the ratios are
// printed at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/audio_message_probe.h"
#include "bench/ratio_reporter.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client_manager.h"

namespace {

using namespace audio_message_probe;

// The application's end: copies nothing, only notes the arrival.
class ApplicationNotify : public LXPCClientEventNotify {
public:
    explicit ApplicationNotify(Received& received) : m_received(received) {}
    void EvConnectionError(xpc::Connection*, LXPCErrorType) override {}
    void EvMessageSent(xpc::Connection*) override {}
    void EvMessageReceived(xpc::Connection*, xpc::Dictionary*, const LXPCData* items, uint64_t count) override {
        for (uint64_t i = 0; i < count; ++i) {
            if (items[i].length >= sizeof(int64_t)) m_received.AddStamped(items[i].GetPointer());
        }
    }

private:
    Received& m_received;
};

class DriverNotify : public LXPCEventNotify {
public:
    DriverNotify() { m_bClient = true; }
    void EvConnectionError(xpc::Connection*, LXPCErrorType) override {}
    void EvMessageSent(xpc::Connection*) override {}
};

void BM_LXPCAudioData(benchmark::State& state) {
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    Received received;
    ApplicationNotify appNotify(received);
    DriverNotify driverNotify;

    const int32_t app = LXPCClientManager::Create(&appNotify);
    LXPCClientManager::AddKeys(app, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(app, arVADHelperRxKeys, true);
    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(
        LXPCClientManager::CreateEndPoint(app, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex));
    const int32_t driver = LXPCClientManager::Create(&driverNotify);
    LXPCClientManager::AddKeys(driver, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(driver, arVADHelperRxKeys, true);
    if (!endpoint || !LXPCClientManager::ConnectEndPoint(driver, kVADHelperEndPointConnection,
                                                         kVADHelperEndPointConnectionIndex, endpoint.Get())) {
        state.SkipWithError("no connection to the endpoint");
        LXPCClientManager::DestroyAll();
        return;
    }

    std::vector<float> samples(kFrames * 2, 0.25f);
    uint64_t sent = 0;
    for (auto _ : state) {
        received.WaitBelow(sent, window);
        const int64_t now = NowNs();
        std::memcpy(samples.data(), &now, sizeof now);
        LList<LXPCDataListable> values;
        LXPCDataListable::CreateAndAddToList(kVADHelperAudioData, LXPCDataPointerValue(samples.data()), kBytes, values);
        LXPCClientManager::SendMessage(driver, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex, values,
                                       false);
        ++sent;
    }
    received.WaitBelow(sent, 1);
    Report(state, received);
    // The interfaces go with this function: the clients go first.
    LXPCClientManager::DestroyAll();
}

BENCHMARK(BM_LXPCAudioData)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_Socketpair)->Arg(1)->Arg(32)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunPairs(argc, argv, {{"BM_LXPCAudioData", "BM_Socketpair"}}); }
