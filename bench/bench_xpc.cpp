// Audio messages (441 stereo float frames, 3528 bytes) through an XPC
// connection beside a plain SOCK_SEQPACKET socket pair carrying the same bytes
// from one thread to another. The argument is how many messages may be in
// flight: 1 gives the latency of one message from send to handler, 32 the
// throughput. Compare each pair, not the absolute figures.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/xpc/xpc_connection.h"
#include "platform/xpc/xpc_endpoint.h"

namespace {

constexpr size_t kFrames = 441;
constexpr size_t kBytes = kFrames * 2 * sizeof(float);

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the receiving side has seen.
struct Received {
    std::atomic<uint64_t> count {0};
    std::atomic<int64_t> latencyNs {0};

    void Add(int64_t sentNs)
    {
        latencyNs.fetch_add(NowNs() - sentNs, std::memory_order_relaxed);
        count.fetch_add(1, std::memory_order_release);
    }
    void WaitBelow(uint64_t sent, uint64_t window) const
    {
        while (sent - count.load(std::memory_order_acquire) >= window) {
            std::this_thread::yield();
        }
    }
};

void Report(benchmark::State& state, const Received& received)
{
    uint64_t count = received.count.load();
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.SetBytesProcessed(static_cast<int64_t>(count * kBytes));
    state.counters["latency_us"] = count ? static_cast<double>(received.latencyNs.load()) / count / 1000.0 : 0.0;
}

void BM_XpcConnection(benchmark::State& state)
{
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    auto received = std::make_shared<Received>();
    // Shared with the handlers, which may outlive this function by an event.
    struct Peers {
        std::mutex mutex;
        std::vector<xpc::Ref<xpc::Connection>> list;
    };
    auto peers = std::make_shared<Peers>();

    // The application's anonymous listener and the driver's connection to it.
    xpc::Ref<xpc::Connection> listener = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateAnonymousListener());
    listener->SetEventHandler([peers, received](const xpc::Event& event) {
        if (event.kind != xpc::EventKind::NewPeer) {
            return;
        }
        event.peer->SetEventHandler([received](const xpc::Event& message) {
            if (message.kind == xpc::EventKind::Message) {
                size_t length = 0;
                message.message->GetData("AUDIO_DATA", &length);
                received->Add(message.message->GetInt64("sent"));
            }
        });
        event.peer->Resume();
        std::lock_guard<std::mutex> lock(peers->mutex);
        peers->list.push_back(xpc::Ref<xpc::Connection>::Share(event.peer));
    });
    listener->Resume();
    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Create(listener.Get()));
    xpc::Ref<xpc::Connection> driver = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateFromEndpoint(endpoint.Get()));
    driver->SetEventHandler([](const xpc::Event&) {});
    driver->Resume();

    std::vector<float> samples(kFrames * 2, 0.25f);
    uint64_t sent = 0;
    for (auto _ : state) {
        received->WaitBelow(sent, window);
        xpc::Ref<xpc::Dictionary> message = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
        message->SetData("AUDIO_DATA", samples.data(), kBytes);
        message->SetInt64("sent", NowNs());
        if (!driver->Send(message.Get())) {
            state.SkipWithError("send failed");
            break;
        }
        ++sent;
    }
    received->WaitBelow(sent, 1);
    Report(state, *received);

    driver->Cancel();
    listener->Cancel();
    std::lock_guard<std::mutex> lock(peers->mutex);
    for (auto& peer : peers->list) {
        peer->Cancel();
    }
}

void BM_Socketpair(benchmark::State& state)
{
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
            if (n <= 0) {
                return;
            }
            int64_t sentNs = 0;
            std::memcpy(&sentNs, buffer.data(), sizeof sentNs);
            received.Add(sentNs);
        }
    });

    std::vector<uint8_t> bytes(kBytes, 0x3e);
    uint64_t sent = 0;
    for (auto _ : state) {
        received.WaitBelow(sent, window);
        int64_t now = NowNs();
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

BENCHMARK(BM_XpcConnection)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_Socketpair)->Arg(1)->Arg(32)->UseRealTime();

} // namespace
