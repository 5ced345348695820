// How long a network wait takes to stop once its caller asks: the time from
// the moment the stop was due to the return, for a silent receive and a
// stalled TLS handshake against a local server that accepts and never
// answers. Time-outs are counted in 200 ms slices, but each slice is waited
// for in 50 ms pieces with the question whether to stop between them, so the
// figure to compare is the piece: the delay should spread over 0..50 ms and
// never pass it by more than the machine's scheduling (a stop is due within
// 200 ms, a loaded machine's 100 ms margin included). Stops fall at
// different points of a slice in turn.
//
// Measured on CPUs 2-7 (taskset -c 2-7), 20 stops a run, four runs, median
// and worst (when whole 200 ms slices were waited for: 106-107 / 196 ms):
//   silent receive     27-28 / 47-49 ms
//   stalled handshake  27-29 / 47-50 ms

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "library/online/ip_address.h"
#include "library/online/ip_socket.h"
#include "library/online/socket_connect.h"
#include "library/online/socket_receive.h"
#include "library/online/ssl_socket.h"
#include "library/system/threads/process_interface.h"

namespace {

using Clock = std::chrono::steady_clock;

// Accepts every connection and keeps it open without a word.
class SilentServer {
public:
    SilentServer() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 64);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int peer = accept(m_listener, nullptr, nullptr);
                if (peer < 0 || m_stopping) {
                    if (peer >= 0) close(peer);
                    return;
                }
                m_peers.push_back(peer);
            }
        });
    }
    ~SilentServer() {
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
        for (const int peer : m_peers) close(peer);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::vector<int> m_peers;
    std::thread m_thread;
};

// Asks to stop from `due` on.
class StopAt : public LProcessInterfaceVoid {
public:
    explicit StopAt(Clock::time_point due) : m_due(due) {}
    bool IsToStop() override { return Clock::now() >= m_due; }

private:
    Clock::time_point m_due;
};

// Stops fall 50..245 ms after the wait began, at a different point of the
// slice each time.
Clock::duration StopOffset(int64_t iteration) { return std::chrono::milliseconds(50 + (iteration * 37) % 200); }

void Report(benchmark::State& state, std::vector<double>& delaysMs) {
    std::sort(delaysMs.begin(), delaysMs.end());
    state.counters["median_ms"] = delaysMs[delaysMs.size() / 2];
    state.counters["worst_ms"] = delaysMs.back();
    state.counters["slice_ms"] = kLIPWaitSliceMs;
    state.counters["piece_ms"] = kLIPWaitPieceMs;
}

double MsSince(Clock::time_point due) {
    return std::chrono::duration<double, std::milli>(Clock::now() - due).count();
}

void BM_StopSilentReceive(benchmark::State& state) {
    SilentServer server;
    std::vector<double> delaysMs;
    int64_t iteration = 0;
    for (auto _ : state) {
        LIPSocketTCP socket;
        LProcessInterfaceVoid connecting;
        if (ProcessConnect(connecting, socket, LIPAddressWithPort(LIPAddress(127, 0, 0, 1), server.Port()), 5000) != 0) {
            state.SkipWithError("no connection");
            return;
        }
        const Clock::time_point due = Clock::now() + StopOffset(iteration++);
        StopAt iface(due);
        char buffer[16];
        size_t received = 0;
        if (ProcessRecvReady(iface, socket, buffer, sizeof buffer, received, 60000) != 1) {
            state.SkipWithError("the receive did not stop");
            return;
        }
        delaysMs.push_back(MsSince(due));
    }
    Report(state, delaysMs);
}
BENCHMARK(BM_StopSilentReceive)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_StopStalledHandshake(benchmark::State& state) {
    SilentServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    std::vector<double> delaysMs;
    int64_t iteration = 0;
    for (auto _ : state) {
        LSSLSocketTCP socket;
        LProcessInterfaceVoid connecting;
        if (ProcessConnect<char>(connecting, socket, host.c_str(), 443, 5000) != 0) {
            state.SkipWithError("no connection");
            return;
        }
        const Clock::time_point due = Clock::now() + StopOffset(iteration++);
        StopAt iface(due);
        if (socket.ConvertSocketToSSL(iface, 60000) != 1) {
            state.SkipWithError("the handshake did not stop");
            return;
        }
        delaysMs.push_back(MsSince(due));
    }
    Report(state, delaysMs);
}
BENCHMARK(BM_StopStalledHandshake)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
