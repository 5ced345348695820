#pragma once
// Shared by the messaging benchmarks: audio messages of 441 stereo float
// frames, a record of what the receiving side has seen (the send time rides
// in the first bytes or a field), and the plain socket pair that carries the
// same bytes from one thread to another as the baseline of each run.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace audio_message_probe {

inline constexpr size_t kFrames = 441;
inline constexpr size_t kBytes = kFrames * 2 * sizeof(float);

inline int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Received {
    std::atomic<uint64_t> count{0};
    std::atomic<int64_t> latencyNs{0};

    void Add(int64_t sentNs) {
        latencyNs.fetch_add(NowNs() - sentNs, std::memory_order_relaxed);
        count.fetch_add(1, std::memory_order_release);
    }
    // The send time stamped into the first bytes of a message.
    void AddStamped(const void* bytes) {
        int64_t sentNs = 0;
        std::memcpy(&sentNs, bytes, sizeof sentNs);
        Add(sentNs);
    }
    // Waits until fewer than window messages are in flight.
    void WaitBelow(uint64_t sent, uint64_t window) const {
        while (sent - count.load(std::memory_order_acquire) >= window) std::this_thread::yield();
    }
};

inline void Report(benchmark::State& state, const Received& received) {
    const uint64_t count = received.count.load();
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.SetBytesProcessed(static_cast<int64_t>(count * kBytes));
    state.counters["latency_us"] = count ? static_cast<double>(received.latencyNs.load()) / count / 1000.0 : 0.0;
}

// A SOCK_SEQPACKET socket pair; false (and the run skipped) on failure.
inline bool OpenPair(benchmark::State& state, int pair[2]) {
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) == 0) return true;
    state.SkipWithError("socketpair failed");
    return false;
}

// Writes stamped messages to the socket, at most window of them in flight,
// waits for the last and reports the run.
inline void WriteStamped(benchmark::State& state, int fd, Received& received, uint64_t window) {
    std::vector<uint8_t> bytes(kBytes, 0x3e);
    uint64_t sent = 0;
    for (auto _ : state) {
        received.WaitBelow(sent, window);
        const int64_t now = NowNs();
        std::memcpy(bytes.data(), &now, sizeof now);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            state.SkipWithError("write failed");
            break;
        }
        ++sent;
    }
    received.WaitBelow(sent, 1);
    Report(state, received);
}

// Reads messages from the socket until it ends, noting each one's stamp.
inline std::thread ReadStamped(int fd, Received& received) {
    return std::thread([&received, fd] {
        std::vector<uint8_t> buffer(kBytes);
        while (::read(fd, buffer.data(), buffer.size()) > 0) received.AddStamped(buffer.data());
    });
}

// The baseline: the same bytes through a SOCK_SEQPACKET socket pair, read on
// another thread. The argument is how many messages may be in flight.
inline void BM_Socketpair(benchmark::State& state) {
    const uint64_t window = static_cast<uint64_t>(state.range(0));
    Received received;
    int pair[2];
    if (!OpenPair(state, pair)) return;
    std::thread reader = ReadStamped(pair[1], received);
    WriteStamped(state, pair[0], received, window);
    ::close(pair[0]);
    reader.join();
    ::close(pair[1]);
}

} // namespace audio_message_probe
