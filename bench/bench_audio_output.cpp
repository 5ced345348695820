// The output path: the back end's render call turning 512 queued stereo
// frames into 32-bit samples at a gain, with its level measurement, beside
// SoX's float-to-sample conversion of the same frames out of a plain ring;
// and the player thread's scheduling jitter while it keeps a real-time
// output fed (how late after the device's render call it pulls the source),
// beside a bare thread woken by a signal at the same period. At the end each
// figure is printed with its ratio to its peer (below 1.0: ours is better).

#include <benchmark/benchmark.h>
#include <sox.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library/foundation/ring_buffer.h"
#include "library/system/threads/signal_object.h"
#include "mac/audio/output/sound_player.h"
#include "platform/audio/fake_audio_system.h"

namespace {

constexpr uint32_t kRenderFrames = 512;
constexpr int kChannels = 2;

std::vector<float> Noise(size_t frames) {
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> block(frames * kChannels);
    for (float& sample : block) sample = noise(generator);
    return block;
}

using Times = std::vector<std::chrono::steady_clock::time_point>;

// Times noted by one thread while another looks on: the storage never moves.
struct TimeLog {
    Times times = Times(200000);
    std::atomic<size_t> count{0};
    void Note() {
        const size_t i = count.load();
        if (i < times.size()) times[i] = std::chrono::steady_clock::now();
        count.store(i + 1);
    }
};

// Endless noise; optionally notes when the player pulls it.
class NoiseSource : public LSoundSourceBase {
public:
    explicit NoiseSource(TimeLog* reads = nullptr)
        : LSoundSourceBase(44100, kChannels, 1.0f), m_block(Noise(8192)), m_reads(reads) {}
    void Read(float* buffer, long long frames) override {
        if (m_reads != nullptr) m_reads->Note();
        for (long long done = 0; done < frames;) {
            const long long n = std::min(frames - done, 8192LL);
            std::memcpy(buffer + done * kChannels, m_block.data(), size_t(n) * kChannels * sizeof(float));
            done += n;
        }
        m_position += frames;
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_position + 1000000000LL; }

private:
    std::vector<float> m_block;
    long long m_position = 0;
    TimeLog* m_reads;
};

void BM_OutputRender_Zephon(benchmark::State& state) {
    auto system = std::make_shared<zephon::audio::FakeAudioSystem>();
    system->AddDevice("speakers", "Speakers");
    zephon::audio::SetAudioSystem(system);
    {
        LSignalObject written, stopped;
        LSoundPlayerLLCA output(written, stopped);
        LSoundSource source(new NoiseSource);
        output.Init(source, 0, nullptr);
        output.SetPlayVolume(LdB<signed char>(-3));
        std::vector<int32_t> out(kRenderFrames * kChannels);
        for (auto _ : state) {
            if (output.GetFramesReadAvailable() < kRenderFrames) {
                state.PauseTiming();
                while (output.IsNextBufferReady()) output.WriteBuffer(8192);
                state.ResumeTiming();
            }
            output.RenderData(out.data(), kRenderFrames);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations() * kRenderFrames);
    }
    zephon::audio::SetAudioSystem(nullptr);
}

// What any output path must do at least: take the frames out of a ring and
// convert them, with the gain, into clipped integer samples.
void BM_OutputRender_SoxConvert(benchmark::State& state) {
    LRingBufferThreadUnsafe<float> ring(262143);
    const std::vector<float> noise = Noise(8192);
    std::vector<float> scratch(kRenderFrames * kChannels);
    std::vector<sox_sample_t> out(kRenderFrames * kChannels);
    const float gain = float(std::pow(10.0, -3.0 / 20.0));
    for (auto _ : state) {
        if (ring.GetItemsReadAvailable() < scratch.size()) {
            state.PauseTiming();
            while (ring.GetItemsWriteAvailable() >= noise.size()) ring.Write(noise.data(), noise.size());
            state.ResumeTiming();
        }
        ring.Read(scratch.data(), scratch.size());
        size_t clips = 0;
        for (size_t i = 0; i < scratch.size(); ++i) {
            SOX_SAMPLE_LOCALS;
            out[i] = SOX_FLOAT_32BIT_TO_SAMPLE(scratch[i] * gain, clips);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(clips);
    }
    state.SetItemsProcessed(state.iterations() * kRenderFrames);
}

// How long after its cause each wake-up came, in microseconds: the median
// and the 99th percentile.
void ReportLatency(benchmark::State& state, const Times& causes, const Times& wakes) {
    std::vector<double> latencies;
    size_t cause = 0;
    for (const auto& wake : wakes) {
        while (cause + 1 < causes.size() && causes[cause + 1] <= wake) ++cause;
        if (cause >= causes.size() || causes[cause] > wake) continue;
        latencies.push_back(std::chrono::duration<double, std::micro>(wake - causes[cause]).count());
    }
    if (latencies.size() < 10) return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["latency_median_us"] = latencies[latencies.size() / 2];
    state.counters["latency_p99_us"] = latencies[latencies.size() * 99 / 100];
    state.counters["wakes"] = double(latencies.size());
}

constexpr int kJitterMs = 3000;

// The player keeps a device fed in real time: each render period frees room
// and wakes the player thread (through the done-handler), which pulls the
// source. Measured: from the device's render call to the pull.
void BM_PlayerJitter_Zephon(benchmark::State& state) {
    auto system = std::make_shared<zephon::audio::FakeAudioSystem>();
    system->AddDevice("speakers", "Speakers", {.maxFramesPerSlice = kRenderFrames});
    system->SetKeepPlayed(false);
    zephon::audio::SetAudioSystem(system);
    TimeLog reads, renders;
    bool measuring = false;
    std::mutex measuringLock;
    system->SetRenderObserver([&] {
        std::lock_guard<std::mutex> lock(measuringLock);
        if (measuring) renders.Note();
    });
    size_t end = 0, renderEnd = 0, begin = 0;
    for (auto _ : state) {
        LSoundPlayer player;
        LSoundSource source(new NoiseSource(&reads));
        system->StartClock();
        player.Start(source, 0);
        // The ring fills first; measure the steady state after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(kJitterMs));
        {
            std::lock_guard<std::mutex> lock(measuringLock);
            measuring = true;
            begin = reads.count.load();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kJitterMs));
        {
            std::lock_guard<std::mutex> lock(measuringLock);
            measuring = false;
        }
        end = std::min(reads.count.load(), reads.times.size());
        renderEnd = std::min(renders.count.load(), renders.times.size());
        player.Stop();
        system->StopClock();
    }
    system->SetRenderObserver(nullptr);
    ReportLatency(state, Times(renders.times.begin(), renders.times.begin() + long(renderEnd)),
                  Times(reads.times.begin() + long(begin), reads.times.begin() + long(std::max(begin, end))));
    zephon::audio::SetAudioSystem(nullptr);
}

// A bare thread woken by a signal at the render period.
void BM_PlayerJitter_BareThread(benchmark::State& state) {
    TimeLog signals, wakes;
    for (auto _ : state) {
        LSignalObject signal;
        std::atomic<bool> stop{false};
        std::thread waiter([&] {
            while (!stop.load()) {
                if (!signal.WaitSignal(1000)) continue;
                signal.Reset();
                if (!stop.load()) wakes.Note();
            }
        });
        const auto period = std::chrono::microseconds(1000000 * kRenderFrames / 44100);
        auto next = std::chrono::steady_clock::now();
        const auto end = next + std::chrono::milliseconds(kJitterMs);
        while (next < end) {
            next += period;
            std::this_thread::sleep_until(next);
            signals.Note();
            signal.Signal();
        }
        stop.store(true);
        signal.Signal();
        waiter.join();
    }
    const size_t n = std::min(signals.count.load(), signals.times.size());
    const size_t m = std::min(wakes.count.load(), wakes.times.size());
    ReportLatency(state, Times(signals.times.begin(), signals.times.begin() + long(n)),
                  Times(wakes.times.begin(), wakes.times.begin() + long(m)));
}

BENCHMARK(BM_OutputRender_Zephon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputRender_SoxConvert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerJitter_Zephon)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayerJitter_BareThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const std::string name = run.run_name.function_name;
            m_figures[name] = run.real_accumulated_time * 1e9 / double(run.iterations);
            const auto jitter = run.counters.find("latency_p99_us");
            if (jitter != run.counters.end()) m_figures[name] = jitter->second.value;
        }
    }

    void PrintRatios() const {
        const char* rows[][3] = {
            {"BM_OutputRender_Zephon", "BM_OutputRender_SoxConvert", "ns per 512 frames"},
            {"BM_PlayerJitter_Zephon", "BM_PlayerJitter_BareThread", "p99 wake-up latency, us"},
        };
        std::printf("\n%-24s %12s %-28s %12s %8s  %s\n", "ours", "figure", "peer", "figure", "ratio", "unit");
        for (const auto& row : rows) {
            const auto ours = m_figures.find(row[0]);
            const auto peer = m_figures.find(row[1]);
            if (ours == m_figures.end() || peer == m_figures.end() || peer->second <= 0) continue;
            std::printf("%-24s %12.1f %-28s %12.1f %8.2f  %s\n", row[0], ours->second, row[1], peer->second,
                        ours->second / peer->second, row[2]);
        }
    }

private:
    std::map<std::string, double> m_figures;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
