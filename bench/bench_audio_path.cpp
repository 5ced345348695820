// The whole audio path, as processes on a private PulseAudio server
// (scripts/bench starts one and names it in ZEPHON_BENCH_PULSE_SERVER), for
// three chains: the default chain, an equalizer cut and a gain of +6 dB (the
// one chain of the three that brings in the peak limiter). For each: the
// median latency from the virtual device to the speakers, beside PulseAudio's
// own loopback between the same two sinks measured the same way (the ratio);
// where the latency goes (capture fragments, the engine's pass, the limiter's
// look-ahead, the output stream at the server as the server reports it, and
// the rest: the output ring and the wake-ups); the underruns the server
// reported for the output; and the share of one CPU the engine's process took.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/chain_data.h"
#include "app/engine/engine_process_thread.h"
#include "library/sound/gain.h"
#include "mac/audio/output/sound_player.h"
#include "platform/audioserver/pulse_virtual_sink.h"
#include "tests/e2e/audio_path_system.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/tone_analysis.h"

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

// The number after `key` in text, from `from` on; -1 when absent.
double NumberAfter(const std::string& text, const std::string& key, size_t from = 0) {
    const size_t at = text.find(key, from);
    if (at == std::string::npos) return -1;
    return std::atof(text.c_str() + at + key.size());
}

// What the server holds of the engine's output stream (its buffer and the
// sink's), in ms, from `pactl list sink-inputs`; -1 when it is not listed.
double OutputStreamMs(const std::string& server) {
    const std::string listing = e2e::Pactl(server, {"list", "sink-inputs"});
    const size_t name = listing.find("application.name = \"Zephon output\"");
    if (name == std::string::npos) return -1;
    const size_t block = listing.rfind("Sink Input #", name);
    if (block == std::string::npos) return -1;
    const double buffer = NumberAfter(listing, "Buffer Latency: ", block);
    const double sink = NumberAfter(listing, "Sink Latency: ", block);
    if (buffer < 0 || sink < 0) return -1;
    return (buffer + sink) / 1000.0;
}

struct Chain {
    const char* name;
    std::function<void(ZPNChainData&)> build;
};

struct Row {
    std::string name;
    double latencyMs = 0;
    double captureMs = 0;
    double passMs = 0;
    double limiterMs = 0;
    double serverMs = 0;
    double restMs = 0;
    long long underruns = -1;
    double cpuPercent = 0;
};

// The limiter's look-ahead the chain brings in: 3 blocks of rate/70 frames
// for a live source, when the chain may go past full scale.
double LimiterMs(ZPNChainData& chain) {
    class Silence : public LSoundSourceBase {
    public:
        Silence() : LSoundSourceBase(44100, 2, kLSoundPlayerPeakLimit) {}
        void Read(float* buffer, long long frames) override { std::fill(buffer, buffer + frames * 2, 0.0f); }
        long long GetPositionSample() const override { return 0; }
        long long GetEndSample() const override { return 0; }
        bool IsStreaming() const override { return true; }
    };
    LSoundSource input(new Silence);
    LSoundSource output = chain.OpenSource(input);
    if (!(output.GetPeak() > kLSoundPlayerPeakLimit)) return 0;
    return 3.0 * (44100 / 70) * 1000.0 / 44100.0;
}

void BM_AudioPathChains(benchmark::State& state) {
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
    const Chain chains[] = {
        {"default", [](ZPNChainData&) {}},
        {"equalizer cut",
         [](ZPNChainData& chain) {
             LPointList& points = chain.GetPointList();
             points.SetParametricMode(true);
             points.SetNumberOfBands(1);
             points.GetBand(0) = {1000, -12, 1.0f};
         }},
        {"gain +6 dB",
         [](ZPNChainData& chain) {
             auto* gain = new LSPGain();
             gain->SetGainFromZeroRelative(2.0f);
             chain.GetEffects().AddBottom(gain);
         }},
    };
    std::vector<Row> rows;
    double loopback = 0;
    for (auto _ : state) {
        rows.clear();
        e2e::AudioPathSystem system(folder, ZEPHON_BINARY_DIR, server);
        std::string error;
        const std::string tone = folder + "/tone.wav";
        if (!system.Install(error) || !system.MakeTone(tone, 0.25, 10, error)) {
            state.SkipWithError(error.empty() ? "cannot set up the audio path" : error.c_str());
            break;
        }
        for (const Chain& c : chains) {
            ZPNChainData chain;
            c.build(chain);
            const std::string preset = folder + "/chain.zpn";
            if (!chain.SaveToSdf(preset.c_str()) || !system.Start(preset, false, error)) {
                state.SkipWithError(error.empty() ? "cannot start the engine" : error.c_str());
                break;
            }
            Row row;
            row.name = c.name;
            std::atomic<bool> playing{true};
            std::vector<double> serverMs;
            std::thread sampler([&] {
                while (playing.load()) {
                    const double ms = OutputStreamMs(server);
                    if (ms >= 0) serverMs.push_back(ms);
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                }
            });
            const double cpuBefore = CpuSeconds(system.EnginePid());
            const double wallBefore = Now();
            const e2e::AudioPathSystem::Heard heard = system.Play(tone, "", error);
            row.cpuPercent = 100.0 * (CpuSeconds(system.EnginePid()) - cpuBefore) / (Now() - wallBefore);
            playing.store(false);
            sampler.join();
            system.StopEngine();
            const std::string log = e2e::ReadText(folder + "/engine.log");
            const size_t at = log.rfind("output underruns: ");
            if (at != std::string::npos) row.underruns = std::atoll(log.c_str() + at + 18);
            row.latencyMs = heard.latencyMs;
            row.captureMs = audioserver::PulseVirtualSink::kFragmentMs;
            row.passMs = ZPNEngineProcessThread::kPassMs;
            row.limiterMs = LimiterMs(chain);
            row.serverMs = serverMs.empty() ? 0 : e2e::Median(serverMs);
            row.restMs = row.latencyMs - row.captureMs - row.passMs - row.limiterMs - row.serverMs;
            rows.push_back(row);
        }
        // The peer: PulseAudio moves the device's audio to the speakers itself.
        const std::string module = e2e::Pactl(server, {"load-module", "module-loopback",
                                                       std::string("source=") + e2e::kVirtualSink + ".monitor",
                                                       std::string("sink=") + e2e::kSpeakers, "latency_msec=20"});
        const e2e::AudioPathSystem::Heard peer = system.Play(tone, "", error);
        if (!module.empty()) e2e::Pactl(server, {"unload-module", module.substr(0, module.find('\n'))});
        loopback = peer.latencyMs;
        double longest = 0;
        for (const Row& row : rows) longest = std::max(longest, row.latencyMs);
        state.SetIterationTime(longest / 1000.0);
    }
    std::filesystem::remove_all(folder);
    std::printf("\n%-14s %8s %7s  %-44s %8s %8s\n", "chain", "latency", "ratio",
                "shares: capture/pass/limiter/server/ring+rest", "underrun", "engine");
    for (const Row& row : rows) {
        const double total = row.latencyMs > 0 ? row.latencyMs : 1;
        char shares[96];
        std::snprintf(shares, sizeof shares, "%3.0f%% %3.0f%% %3.0f%% %3.0f%% %3.0f%%", 100 * row.captureMs / total,
                      100 * row.passMs / total, 100 * row.limiterMs / total, 100 * row.serverMs / total,
                      100 * row.restMs / total);
        std::printf("%-14s %6.1fms %7.2f  %-44s %8lld %7.2f%%\n", row.name.c_str(), row.latencyMs,
                    loopback > 0 ? row.latencyMs / loopback : 0.0, shares, row.underruns, row.cpuPercent);
        std::printf("%-14s %8s %7s  %4.1f/%4.1f/%4.1f/%4.1f/%4.1f ms\n", "", "", "", row.captureMs, row.passMs,
                    row.limiterMs, row.serverMs, row.restMs);
        const std::string key = row.name.substr(0, row.name.find(' '));
        state.counters["latency_ms_" + key] = row.latencyMs;
        state.counters["underruns_" + key] = double(row.underruns);
    }
    std::printf("PulseAudio loopback (module-loopback, latency_msec=20): %.1f ms\n", loopback);
    state.counters["loopback_latency_ms"] = loopback;
}

BENCHMARK(BM_AudioPathChains)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
