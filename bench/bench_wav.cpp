// WAV writing and reading throughput: our 16-bit writer and reader beside
// libsndfile on the same ten seconds of 44.1 kHz stereo, through files in the
// temporary folder (so mostly the page cache). Each figure is printed in
// megabytes of samples per second and as a ratio of our time to
// libsndfile's (below 1.0: ours is faster).

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "library/sound/sample_buffer.h"
#include "library/soundfile/wav/wave_file.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Ten seconds of frames: 10 × 44100 = 441000 frames per file.
constexpr long long kFrames = 10LL * kRate;
// Frames per write or read call; 441000 frames take 108 calls, and the last one is clamped to
// 441000 − 107 × 4096 = 2728 frames.
constexpr long long kBlock = 4096;
// Bytes of 16-bit PCM in one file (441000 × 2 channels × 2 bytes = 1764000), not bytes of float
// input; every throughput figure is based on it.
constexpr double kBytes = double(kFrames) * kChannels * 2;

// Built on first use with a fixed seed, so every run and both writers encode the same interleaved
// noise, kept within ±0.9 of full scale.
const std::vector<float>& Samples() {
    static const std::vector<float> samples = [] {
        std::mt19937 generator(7);
        std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
        std::vector<float> s(size_t(kFrames) * kChannels);
        for (float& v : s) v = noise(generator);
        return s;
    }();
    return samples;
}

std::string TempPath(const char* name) {
    // The process id in the name keeps two benchmark processes running at once from sharing a
    // file.
    return "/tmp/zephon_bench_" + std::to_string(getpid()) + "_" + name;
}

void WriteOurs(const std::string& path) {
    LSoundSink sink = LWaveFile::OpenSinkPCM(path.c_str(), kRate, kChannels, 16, 0);
    const std::vector<float>& samples = Samples();
    for (long long done = 0; done < kFrames; done += kBlock) {
        // The samples are interleaved, so a frame offset is multiplied by the channel count to get
        // the float offset.
        sink.Write(samples.data() + done * kChannels, std::min(kBlock, kFrames - done));
    }
}

void WriteSndfile(const std::string& path) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const std::vector<float>& samples = Samples();
    for (long long done = 0; done < kFrames; done += kBlock) {
        sf_writef_float(file, samples.data() + done * kChannels, std::min(kBlock, kFrames - done));
    }
    sf_close(file);
}

void BM_Write_Zephon(benchmark::State& state) {
    const std::string path = TempPath("write_ours.wav");
    // Each iteration writes over the same path; the file is removed only once all iterations are
    // done.
    for (auto _ : state) WriteOurs(path);
    unlink(path.c_str());
    // Counts kBytes per iteration, so the reported rate is in bytes of 16-bit samples.
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
}

void BM_Write_Sndfile(benchmark::State& state) {
    const std::string path = TempPath("write_sndfile.wav");
    for (auto _ : state) WriteSndfile(path);
    unlink(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
}

void BM_Read_Zephon(benchmark::State& state) {
    const std::string path = TempPath("read.wav");
    // Both readers parse a file written by libsndfile, so they decode identical bytes, and the
    // write happens before timing starts.
    WriteSndfile(path);
    std::vector<float> out(size_t(kBlock) * kChannels);
    for (auto _ : state) {
        // Opening inside the loop means each iteration also pays for opening the file and parsing
        // its header.
        LSoundSource source = LWaveFile::OpenSource(path.c_str());
        for (long long done = 0; done < kFrames; done += kBlock) {
            source.Read(out.data(), std::min(kBlock, kFrames - done));
            // Keeps the compiler from discarding reads whose output is never used.
            benchmark::DoNotOptimize(out.data());
        }
    }
    unlink(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
}

void BM_Read_Sndfile(benchmark::State& state) {
    const std::string path = TempPath("read_sndfile.wav");
    WriteSndfile(path);
    std::vector<float> out(size_t(kBlock) * kChannels);
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        for (long long done = 0; done < kFrames; done += kBlock) {
            sf_readf_float(file, out.data(), std::min(kBlock, kFrames - done));
            benchmark::DoNotOptimize(out.data());
        }
        sf_close(file);
    }
    unlink(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations() * kBytes));
}

// Wall-clock time, which the ratio reporter also uses through real_accumulated_time.
BENCHMARK(BM_Write_Zephon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write_Sndfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Zephon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read_Sndfile)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            // Mean wall seconds per iteration, keyed by benchmark name. A later run with the same
            // name overwrites an earlier one. For example, 2 ms gives 1.764e6 / 1e6 / 0.002 = 882
            // MB/s.
            m_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
    }

    void PrintRatios() const {
        const char* pairs[][2] = {{"BM_Write_Zephon", "BM_Write_Sndfile"}, {"BM_Read_Zephon", "BM_Read_Sndfile"}};
        std::printf("\n%-18s %10s %-18s %10s %8s\n", "ours", "MB/s", "peer", "MB/s", "ratio");
        for (const auto& pair : pairs) {
            const auto ours = m_seconds.find(pair[0]);
            const auto peer = m_seconds.find(pair[1]);
            // A pair is skipped when either side was filtered out, failed or ran no iterations.
            if (ours == m_seconds.end() || peer == m_seconds.end()) continue;
            // Ratio example: ours at 3 ms and libsndfile at 4 ms gives 0.75.
            std::printf("%-18s %10.1f %-18s %10.1f %8.2f\n", pair[0], kBytes / 1e6 / ours->second, pair[1],
                        kBytes / 1e6 / peer->second, ours->second / peer->second);
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after all benchmarks, because ReportRuns only gathers times while they run.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
