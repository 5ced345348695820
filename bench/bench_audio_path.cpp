// The whole audio path with the default chain, as processes on a private
// PulseAudio server (scripts/bench starts one and names it in
// ZEPHON_BENCH_PULSE_SERVER): the latency from the virtual device to the
// speakers beside PulseAudio's own loopback between the same two sinks,
// measured the same way, and the share of one CPU the engine's process
// takes while it plays.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/engine/chain_data.h"
#include "tests/e2e/audio_path_system.h"

namespace {

// User plus system time of the process, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_AudioPathDefaultChain(benchmark::State& state) {
    const char* server = std::getenv("ZEPHON_BENCH_PULSE_SERVER");
    if (server == nullptr || server[0] == 0) {
        state.SkipWithError("no PulseAudio server: run through scripts/bench");
        return;
    }
    char pattern[] = "/tmp/zephon-bench-path-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = made;
    double latency = 0, loopback = 0, cpuShare = 0;
    for (auto _ : state) {
        e2e::AudioPathSystem system(folder, ZEPHON_BINARY_DIR, server);
        std::string error;
        const std::string tone = folder + "/tone.wav";
        const std::string preset = folder + "/default.zpn";
        ZPNChainData chain;
        if (!system.Install(error) || !system.MakeTone(tone, 0.25, 10, error) || !chain.SaveToSdf(preset.c_str()) ||
            !system.Start(preset, false, error)) {
            state.SkipWithError(error.empty() ? "cannot set up the audio path" : error.c_str());
            break;
        }
        const double cpuBefore = CpuSeconds(system.EnginePid());
        const double wallBefore = Now();
        const e2e::AudioPathSystem::Heard engine = system.Play(tone, "", error);
        cpuShare = 100.0 * (CpuSeconds(system.EnginePid()) - cpuBefore) / (Now() - wallBefore);
        latency = engine.latencyMs;
        system.StopEngine();
        // The peer: PulseAudio moves the device's audio to the speakers itself.
        const std::string module = e2e::Pactl(server, {"load-module", "module-loopback",
                                                       std::string("source=") + e2e::kVirtualSink + ".monitor",
                                                       std::string("sink=") + e2e::kSpeakers, "latency_msec=20"});
        const e2e::AudioPathSystem::Heard peer = system.Play(tone, "", error);
        if (!module.empty()) e2e::Pactl(server, {"unload-module", module.substr(0, module.find('\n'))});
        loopback = peer.latencyMs;
        state.SetIterationTime(latency / 1000.0);
    }
    std::filesystem::remove_all(folder);
    state.counters["latency_ms"] = latency;
    state.counters["loopback_latency_ms"] = loopback;
    state.counters["latency_ratio"] = loopback > 0 ? latency / loopback : 0;
    state.counters["engine_cpu_percent"] = cpuShare;
    std::printf("end-to-end latency %.1f ms, PulseAudio loopback %.1f ms (ratio %.2f); engine process %.2f%% of one "
                "CPU while playing\n",
                latency, loopback, loopback > 0 ? latency / loopback : 0.0, cpuShare);
}

BENCHMARK(BM_AudioPathDefaultChain)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
