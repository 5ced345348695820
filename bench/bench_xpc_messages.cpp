// Audio messages as the driver sends them (441 stereo float frames, 3528
// bytes of "AUDIO_DATA") through the messaging classes: the driver's client
// sends through the registry to the application's endpoint, whose interface
// receives them as arrays. Beside it a plain SOCK_SEQPACKET socket pair
// carries the same bytes from one thread to another. The argument is how many
// messages may be in flight: 1 gives the latency from send to handler, 32
// the throughput. Compare each pair, not the absolute figures.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client_manager.h"

namespace {

constexpr size_t kFrames = 441;
constexpr size_t kBytes = kFrames * 2 * sizeof(float);

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the receiving side has seen; the send time rides in the first bytes.
struct Received {
    std::atomic<uint64_t> count{0};
    std::atomic<int64_t> latencyNs{0};

    void Add(const void* bytes) {
        int64_t sentNs = 0;
        std::memcpy(&sentNs, bytes, sizeof sentNs);
        latencyNs.fetch_add(NowNs() - sentNs, std::memory_order_relaxed);
        count.fetch_add(1, std::memory_order_release);
    }
    void WaitBelow(uint64_t sent, uint64_t window) const {
        while (sent - count.load(std::memory_order_acquire) >= window) std::this_thread::yield();
    }
};

void Report(benchmark::State& state, const Received& received) {
    const uint64_t count = received.count.load();
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.SetBytesProcessed(static_cast<int64_t>(count * kBytes));
    state.counters["latency_us"] = count ? static_cast<double>(received.latencyNs.load()) / count / 1000.0 : 0.0;
}

// The application's end: copies nothing, only notes the arrival.
class ApplicationNotify : public LXPCClientEventNotify {
public:
    explicit ApplicationNotify(Received& received) : m_received(received) {}
    void EvConnectionError(xpc::Connection*, LXPCErrorType) override {}
    void EvMessageSent(xpc::Connection*) override {}
    void EvMessageReceived(xpc::Connection*, xpc::Dictionary*, const LXPCData* items, uint64_t count) override {
        for (uint64_t i = 0; i < count; ++i) {
            if (items[i].length >= sizeof(int64_t)) m_received.Add(items[i].GetPointer());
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

void BM_Socketpair(benchmark::State& state) {
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    Received received;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        state.SkipWithError("socketpair failed");
        return;
    }
    std::thread reader([&received, fd = pair[1]] {
        std::vector<uint8_t> buffer(kBytes);
        for (;;) {
            ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) return;
            received.Add(buffer.data());
        }
    });

    std::vector<uint8_t> bytes(kBytes, 0x3e);
    uint64_t sent = 0;
    for (auto _ : state) {
        received.WaitBelow(sent, window);
        const int64_t now = NowNs();
        std::memcpy(bytes.data(), &now, sizeof now);
        if (::write(pair[0], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("write failed");
            break;
        }
        ++sent;
    }
    received.WaitBelow(sent, 1);
    Report(state, received);
    ::close(pair[0]);
    reader.join();
    ::close(pair[1]);
}

BENCHMARK(BM_LXPCAudioData)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_Socketpair)->Arg(1)->Arg(32)->UseRealTime();

}  // namespace
