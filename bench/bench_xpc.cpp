// Audio messages (441 stereo float frames, 3528 bytes) through XPC
// connections, each beside plain sockets doing the same work from one thread
// to another:
// - one way, driver to application, with 1 message in flight (the latency
//   from send to handler) or 32 (the throughput);
// - there and back, a request answered with the same bytes;
// - new peers of a named listener with a policy, each connecting and sending
//   one message, beside accept on a plain listening socket.
// Compare each pair, not the absolute figures; the ratios are printed at the
// end.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/audio_message_probe.h"
#include "bench/ratio_reporter.h"
#include "platform/xpc/xpc_connection.h"
#include "platform/xpc/xpc_endpoint.h"

namespace {

using namespace audio_message_probe;

// The application's anonymous listener, the driver's connection to it and
// the peers it took; the handler sees every event of every peer.
class AudioLink {
public:
    explicit AudioLink(xpc::EventHandler peerHandler) : m_peers(std::make_shared<Peers>())
    {
        m_listener = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateAnonymousListener());
        // Shared with the handlers, which may outlive the link by an event.
        auto peers = m_peers;
        m_listener->SetEventHandler([peers, peerHandler](const xpc::Event& event) {
            if (event.kind != xpc::EventKind::NewPeer) {
                return;
            }
            event.peer->SetEventHandler(peerHandler);
            event.peer->Resume();
            std::lock_guard<std::mutex> lock(peers->mutex);
            peers->list.push_back(xpc::Ref<xpc::Connection>::Share(event.peer));
        });
        m_listener->Resume();
        xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Create(m_listener.Get()));
        m_driver = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateFromEndpoint(endpoint.Get()));
        m_driver->SetEventHandler([](const xpc::Event&) {});
        m_driver->Resume();
    }

    ~AudioLink()
    {
        m_driver->Cancel();
        m_listener->Cancel();
        std::lock_guard<std::mutex> lock(m_peers->mutex);
        for (auto& peer : m_peers->list) {
            peer->Cancel();
        }
    }

    xpc::Connection* Driver() { return m_driver.Get(); }

private:
    struct Peers {
        std::mutex mutex;
        std::vector<xpc::Ref<xpc::Connection>> list;
    };
    std::shared_ptr<Peers> m_peers;
    xpc::Ref<xpc::Connection> m_listener;
    xpc::Ref<xpc::Connection> m_driver;
};

xpc::Ref<xpc::Dictionary> AudioMessage(const std::vector<float>& samples)
{
    xpc::Ref<xpc::Dictionary> message = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    message->SetData("AUDIO_DATA", samples.data(), kBytes);
    message->SetInt64("sent", NowNs());
    return message;
}

void BM_XpcConnection(benchmark::State& state)
{
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    auto received = std::make_shared<Received>();
    AudioLink link([received](const xpc::Event& message) {
        if (message.kind == xpc::EventKind::Message) {
            size_t length = 0;
            message.message->GetData("AUDIO_DATA", &length);
            received->Add(message.message->GetInt64("sent"));
        }
    });

    std::vector<float> samples(kFrames * 2, 0.25f);
    uint64_t sent = 0;
    for (auto _ : state) {
        received->WaitBelow(sent, window);
        if (!link.Driver()->Send(AudioMessage(samples).Get())) {
            state.SkipWithError("send failed");
            break;
        }
        ++sent;
    }
    received->WaitBelow(sent, 1);
    Report(state, *received);
}

// The application answers each request with the audio it carried.
void BM_XpcRoundTrip(benchmark::State& state)
{
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    auto received = std::make_shared<Received>();
    auto failed = std::make_shared<std::atomic<bool>>(false);
    AudioLink link([](const xpc::Event& event) {
        if (event.kind != xpc::EventKind::Message || !event.message->ExpectsReply()) {
            return;
        }
        size_t length = 0;
        const void* audio = event.message->GetData("AUDIO_DATA", &length);
        xpc::Ref<xpc::Dictionary> reply = xpc::Ref<xpc::Dictionary>::Adopt(event.message->CreateReply());
        reply->SetData("AUDIO_DATA", audio, length);
        reply->SetInt64("sent", event.message->GetInt64("sent"));
        event.connection->Send(reply.Get());
    });

    std::vector<float> samples(kFrames * 2, 0.25f);
    uint64_t sent = 0;
    for (auto _ : state) {
        received->WaitBelow(sent, window);
        auto answered = [received, failed](xpc::Dictionary* reply, xpc::Error) {
            if (reply == nullptr) {
                failed->store(true);
                received->Add(NowNs());
                return;
            }
            size_t length = 0;
            reply->GetData("AUDIO_DATA", &length);
            received->Add(reply->GetInt64("sent"));
        };
        link.Driver()->SendWithReply(AudioMessage(samples).Get(), answered);
        ++sent;
    }
    received->WaitBelow(sent, 1);
    if (failed->load()) {
        state.SkipWithError("a request went unanswered");
    }
    Report(state, *received);
}

// The same bytes there and back over a socket pair: one thread echoes, another
// reads the answers.
void BM_SocketpairRoundTrip(benchmark::State& state)
{
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    Received received;
    int pair[2];
    if (!OpenPair(state, pair)) {
        return;
    }
    std::thread echo([fd = pair[1]] {
        std::vector<uint8_t> buffer(kBytes);
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0 || ::write(fd, buffer.data(), static_cast<size_t>(n)) != n) {
                return;
            }
        }
    });
    std::thread answers = ReadStamped(pair[0], received);
    WriteStamped(state, pair[0], received, window);
    ::shutdown(pair[0], SHUT_RDWR);
    echo.join();
    answers.join();
    ::close(pair[0]);
    ::close(pair[1]);
}

// A folder of its own for a listening socket.
class SocketFolder {
public:
    SocketFolder()
    {
        char path[] = "/tmp/zephon-bench-XXXXXX";
        if (::mkdtemp(path) != nullptr) {
            m_path = path;
        }
    }
    ~SocketFolder()
    {
        if (!m_path.empty()) {
            ::unlink((m_path + "/bench").c_str());
            ::rmdir(m_path.c_str());
        }
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Waits until the peers seen reach the peers started.
void WaitForPeers(const std::atomic<uint64_t>& seen, uint64_t started)
{
    while (seen.load(std::memory_order_acquire) < started) {
        std::this_thread::yield();
    }
}

// New peers of a named service that takes only its own user, as the helper
// does; each connects, sends one message and goes once it has been read.
void BM_XpcAccept(benchmark::State& state)
{
    SocketFolder folder;
    // The peer being served, kept until the next one comes.
    struct Served {
        std::mutex mutex;
        xpc::Ref<xpc::Connection> peer;
        std::atomic<uint64_t> seen{0};
    };
    auto served = std::make_shared<Served>();
    xpc::ListenerOptions options;
    options.folder = folder.Path();
    options.policy = xpc::SameUserPolicy();
    options.acceptActivation = false;
    xpc::Ref<xpc::Connection> listener =
        xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateServiceListener("bench", options));
    if (folder.Path().empty() || !listener) {
        state.SkipWithError("no listener");
        return;
    }
    listener->SetEventHandler([served](const xpc::Event& event) {
        if (event.kind != xpc::EventKind::NewPeer) {
            return;
        }
        event.peer->SetEventHandler([served](const xpc::Event& message) {
            if (message.kind == xpc::EventKind::Message) {
                served->seen.fetch_add(1, std::memory_order_release);
            }
        });
        event.peer->Resume();
        xpc::Ref<xpc::Connection> previous;
        std::lock_guard<std::mutex> lock(served->mutex);
        previous = std::move(served->peer);
        served->peer = xpc::Ref<xpc::Connection>::Share(event.peer);
        if (previous) {
            previous->Cancel();
        }
    });
    listener->Resume();

    xpc::Ref<xpc::Dictionary> hello = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    hello->SetString("COMMAND", "HELLO");
    uint64_t started = 0;
    for (auto _ : state) {
        xpc::Ref<xpc::Connection> client =
            xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateToService("bench", folder.Path()));
        client->SetEventHandler([](const xpc::Event&) {});
        client->Resume();
        if (!client->Send(hello.Get())) {
            state.SkipWithError("connect failed");
            break;
        }
        WaitForPeers(served->seen, ++started);
        client->Cancel();
    }
    state.SetItemsProcessed(static_cast<int64_t>(started));
    listener->Cancel();
    // The last peer holds the record in its handler: let it go.
    xpc::Ref<xpc::Connection> last;
    {
        std::lock_guard<std::mutex> lock(served->mutex);
        last = std::move(served->peer);
    }
    if (last) {
        last->Cancel();
    }
}

// The same over a plain listening socket: a thread accepts, reads who the peer
// is and its message, and closes.
void BM_SocketAccept(benchmark::State& state)
{
    SocketFolder folder;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder.Path() + "/bench";
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int listening = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (folder.Path().empty() || listening < 0 ||
        ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, SOMAXCONN) != 0) {
        state.SkipWithError("no listening socket");
        if (listening >= 0) ::close(listening);
        return;
    }
    std::atomic<uint64_t> seen{0};
    std::thread acceptor([&seen, listening] {
        for (;;) {
            const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                return;
            }
            ucred credentials{};
            socklen_t length = sizeof credentials;
            ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length);
            char message[64];
            const bool gotMessage = ::read(fd, message, sizeof message) > 0;
            ::close(fd);
            if (!gotMessage) {
                return;
            }
            seen.fetch_add(1, std::memory_order_release);
        }
    });

    const char hello[] = "HELLO";
    uint64_t started = 0;
    for (auto _ : state) {
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::write(fd, hello, sizeof hello) != static_cast<ssize_t>(sizeof hello)) {
            state.SkipWithError("connect failed");
            if (fd >= 0) ::close(fd);
            break;
        }
        WaitForPeers(seen, ++started);
        ::close(fd);
    }
    state.SetItemsProcessed(static_cast<int64_t>(started));
    ::shutdown(listening, SHUT_RDWR);
    acceptor.join();
    ::close(listening);
}

BENCHMARK(BM_XpcConnection)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_Socketpair)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_XpcRoundTrip)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_SocketpairRoundTrip)->Arg(1)->Arg(32)->UseRealTime();
BENCHMARK(BM_XpcAccept)->UseRealTime();
BENCHMARK(BM_SocketAccept)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunPairs(argc, argv,
                    {{"BM_XpcConnection", "BM_Socketpair"},
                     {"BM_XpcRoundTrip", "BM_SocketpairRoundTrip"},
                     {"BM_XpcAccept", "BM_SocketAccept"}});
}
