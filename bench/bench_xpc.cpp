// Audio messages (441 stereo float frames, 3528 bytes) through an XPC
// connection beside a plain SOCK_SEQPACKET socket pair carrying the same bytes
// from one thread to another. The argument is how many messages may be in
// flight: 1 gives the latency of one message from send to handler, 32 the
// throughput. Compare each pair, not the absolute figures.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "bench/audio_message_probe.h"
#include "platform/xpc/xpc_connection.h"
#include "platform/xpc/xpc_endpoint.h"

namespace {

using namespace audio_message_probe;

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

BENCHMARK(BM_XpcConnection)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_Socketpair)->Arg(1)->Arg(32)->UseRealTime();

} // namespace
