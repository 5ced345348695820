// Stereo frames through gain and the peak limiter beside SoX's vol and
// compand effects on the same samples, and the sink-to-source buffer carrying
// frames from one thread to another beside a plain memcpy loop of the same
// bytes. Every benchmark moves one block of 4096 stereo frames per iteration;
// at the end each figure is printed in nanoseconds per stereo frame and as a
// ratio to its peer (below 1.0: ours is faster).

#include <benchmark/benchmark.h>
#include <sox.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library/sound/gain.h"
#include "library/sound/peak_limit.h"
#include "library/sound/sink_to_source.h"

namespace {

constexpr long long kFrames = 4096;
constexpr int kChannels = 2;
constexpr size_t kSamples = size_t(kFrames) * kChannels;

// The same pseudo-random stereo block for every benchmark of a loudness.
std::vector<float> Block(float amplitude) {
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> noise(-amplitude, amplitude);
    std::vector<float> block(kSamples);
    for (float& sample : block) sample = noise(generator);
    return block;
}

// Delivers the block again and again, as a capture source delivers blocks.
class BlockSource : public LSoundSourceBase {
public:
    explicit BlockSource(std::vector<float> block)
        : LSoundSourceBase(44100, kChannels, kLSoundPeakUnbounded), m_block(std::move(block)) {}
    void Read(float* buffer, long long frames) override {
        for (long long done = 0; done < frames;) {
            const long long n = std::min(frames - done, kFrames - m_offset);
            memcpy(buffer + done * kChannels, m_block.data() + m_offset * kChannels, size_t(n) * kChannels * 4);
            done += n;
            m_offset = (m_offset + n) % kFrames;
        }
        m_position += frames;
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_position + kFrames; }

private:
    std::vector<float> m_block;
    long long m_offset = 0;
    long long m_position = 0;
};

void PullFrames(benchmark::State& state, LSoundSource& source) {
    std::vector<float> out(kSamples);
    for (auto _ : state) {
        source.Read(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Gain_Zephon(benchmark::State& state) {
    LSoundSource input(new BlockSource(Block(0.5f)));
    LSPGain gain;
    gain.SetGainFromZeroRelative(0.5f);
    LSoundSource output = gain.OpenSource(input);
    PullFrames(state, output);
}

void BM_LimiterCopy_Zephon(benchmark::State& state) {
    // Material under the limit: the limiter only copies.
    LSoundSource output(new LSRCPeakLimit(LSoundSource(new BlockSource(Block(0.9f))), 1.0f));
    PullFrames(state, output);
}

void BM_LimiterRamp_Zephon(benchmark::State& state) {
    // Material four times over the limit: every frame goes through the ramp.
    LSoundSource output(new LSRCPeakLimit(LSoundSource(new BlockSource(Block(4.0f))), 1.0f));
    PullFrames(state, output);
}

// One SoX effect run directly through its flow function on 32-bit samples.
class SoxEffect {
public:
    SoxEffect(const char* name, std::vector<std::string> arguments) {
        static const bool started = sox_init() == SOX_SUCCESS;
        (void)started;
        m_effect = sox_create_effect(sox_find_effect(name));
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        sox_effect_options(m_effect, int(argv.size()), argv.data());
        m_effect->in_signal = sox_signalinfo_t{44100, kChannels, 32, SOX_UNKNOWN_LEN, nullptr};
        m_effect->out_signal = m_effect->in_signal;
        m_effect->handler.start(m_effect);
    }
    ~SoxEffect() {
        m_effect->handler.stop(m_effect);
        m_effect->handler.kill(m_effect);
        free(m_effect);
    }
    void Flow(const sox_sample_t* in, sox_sample_t* out) {
        size_t consumed = kSamples;
        size_t produced = kSamples;
        m_effect->handler.flow(m_effect, in, out, &consumed, &produced);
    }

private:
    sox_effect_t* m_effect = nullptr;
};

std::vector<sox_sample_t> SoxBlock(float amplitude) {
    const std::vector<float> block = Block(amplitude);
    std::vector<sox_sample_t> samples(kSamples);
    // Full scale maps onto the 32-bit range; louder samples are kept at a
    // quarter so they fit.
    const double scale = amplitude > 1.0f ? SOX_SAMPLE_MAX / 4.0 / amplitude : SOX_SAMPLE_MAX;
    for (size_t i = 0; i < kSamples; ++i) samples[i] = sox_sample_t(block[i] * scale);
    return samples;
}

void RunSox(benchmark::State& state, SoxEffect& effect, const std::vector<sox_sample_t>& in) {
    std::vector<sox_sample_t> out(kSamples);
    for (auto _ : state) {
        effect.Flow(in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Gain_SoxVol(benchmark::State& state) {
    SoxEffect vol("vol", {"0.5"});
    RunSox(state, vol, SoxBlock(0.5f));
}

void BM_Limiter_SoxCompand(benchmark::State& state) {
    // A hard limit at -1 dB with 20 ms of look-ahead.
    SoxEffect compand("compand", {"0.005,0.1", "-90,-90,-1,-1,0,-1", "0", "-90", "0.02"});
    RunSox(state, compand, SoxBlock(4.0f));
}

void BM_SinkToSource_Zephon(benchmark::State& state) {
    LSinkToSource buffer(44100, kChannels, 1.0f);
    LSoundSource source = buffer.OpenSource();
    auto* sink = new LSoundSink(buffer.OpenSink());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const std::vector<float> block = Block(0.5f);
        while (!stop.load(std::memory_order_relaxed)) sink->Write(block.data(), kFrames);
        delete sink;
    });
    std::vector<float> out(kSamples);
    for (auto _ : state) {
        source.Read(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    stop = true;
    source.Close();  // wakes the writer if the ring is full
    writer.join();
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 4);
}

void BM_SinkToSource_Memcpy(benchmark::State& state) {
    // The same bytes into a ring of the same size and out again, on one thread.
    std::vector<unsigned char> ring(LSinkToSourceBase::kRingBytes);
    const std::vector<float> block = Block(0.5f);
    std::vector<float> out(kSamples);
    const size_t bytes = kSamples * 4;
    size_t offset = 0;
    for (auto _ : state) {
        if (offset + bytes > ring.size()) offset = 0;
        memcpy(ring.data() + offset, block.data(), bytes);
        memcpy(out.data(), ring.data() + offset, bytes);
        offset += bytes;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 4);
}

BENCHMARK(BM_Gain_Zephon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gain_SoxVol)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LimiterCopy_Zephon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LimiterRamp_Zephon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Limiter_SoxCompand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SinkToSource_Zephon)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SinkToSource_Memcpy)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints the runs as usual and keeps each one's real time per stereo frame.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            m_nsPerFrame[run.run_name.function_name] = run.real_accumulated_time * 1e9 / double(run.iterations) / kFrames;
        }
    }

    void PrintRatios() const {
        const char* pairs[][2] = {
            {"BM_Gain_Zephon", "BM_Gain_SoxVol"},
            {"BM_LimiterCopy_Zephon", "BM_Limiter_SoxCompand"},
            {"BM_LimiterRamp_Zephon", "BM_Limiter_SoxCompand"},
            {"BM_SinkToSource_Zephon", "BM_SinkToSource_Memcpy"},
        };
        std::printf("\n%-26s %12s %-26s %12s %8s\n", "ours", "ns/frame", "peer", "ns/frame", "ratio");
        for (const auto& pair : pairs) {
            const auto ours = m_nsPerFrame.find(pair[0]);
            const auto peer = m_nsPerFrame.find(pair[1]);
            if (ours == m_nsPerFrame.end() || peer == m_nsPerFrame.end()) continue;
            std::printf("%-26s %12.3f %-26s %12.3f %8.2f\n", pair[0], ours->second, pair[1], peer->second,
                        ours->second / peer->second);
        }
    }

private:
    std::map<std::string, double> m_nsPerFrame;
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
