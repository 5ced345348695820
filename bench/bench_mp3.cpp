// MP3 decoding beside libmpg123 on the same file: 60 s of 44.1 kHz stereo
// (tones, noise bursts and a sweep under an envelope, so that the file has
// long and short blocks and the escape tables) encoded at 128 kbit/s with
// libmp3lame when the benchmark starts. Each iteration opens the file and
// decodes all of it to 32-bit floats. At the end each decoder's speed is
// printed in times real time, and ours as a ratio of time to libmpg123's
// (below 1.0: ours is faster).

#include <benchmark/benchmark.h>
#include <lame/lame.h>
#include <mpg123.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "library/soundfile/mp3/mp3_file.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 60;
constexpr long long kFrames = (long long)kSampleRate * kSeconds;

// The 60 s signal as 16-bit stereo.
std::vector<short> Signal() {
    std::mt19937 generator(2024);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<short> samples(size_t(kFrames) * 2);
    const double pi = 3.14159265358979323846;
    double phase[4] = {0, 0, 0, 0};
    for (long long i = 0; i < kFrames; ++i) {
        const double t = double(i) / kSampleRate;
        // A note every quarter second with a sharp attack; a noise burst every 3 s.
        const double beat = std::fmod(t, 0.25);
        const double envelope = std::exp(-beat * 8.0);
        const double burst = std::fmod(t, 3.0) < 0.1 ? 0.5 : 0.0;
        const double sweep = 200.0 + 3000.0 * (0.5 + 0.5 * std::sin(2 * pi * t / 20.0));
        const double frequencies[4] = {220.0 * (1 + int(t * 4) % 5), 330.0, sweep, 4400.0};
        double mix[2] = {0, 0};
        for (int k = 0; k < 4; ++k) {
            phase[k] += 2 * pi * frequencies[k] / kSampleRate;
            const double v = std::sin(phase[k]) * (k == 3 ? 0.05 : 0.2) * envelope;
            mix[0] += v * (k % 2 == 0 ? 1.0 : 0.6);
            mix[1] += v * (k % 2 == 0 ? 0.6 : 1.0);
        }
        for (int c = 0; c < 2; ++c) {
            const double v = mix[c] + burst * noise(generator);
            samples[size_t(i * 2 + c)] = short(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000.0));
        }
    }
    return samples;
}

// Encodes the signal into a temporary file, the LAME tag in its first frame.
std::string EncodeFile() {
    const std::vector<short> pcm = Signal();
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0) std::abort();
    std::vector<unsigned char> mp3(pcm.size() * 2 + 7200);
    int size = lame_encode_buffer_interleaved(lame, const_cast<short*>(pcm.data()), int(kFrames), mp3.data(),
                                              int(mp3.size()));
    size += lame_encode_flush(lame, mp3.data() + size, int(mp3.size()) - size);
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    lame_close(lame);
    if (size <= 0) std::abort();
    // The tag frame replaces the placeholder frame the encoder left at the start.
    for (size_t i = 0; i < tagSize; ++i) mp3[i] = tag[i];

    char path[] = "/tmp/zephon-bench-mp3-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) std::abort();
    if (write(descriptor, mp3.data(), size_t(size)) != size) std::abort();
    close(descriptor);
    return path;
}

bool gEncoded = false;

const std::string& File() {
    static const std::string path = [] {
        gEncoded = true;
        return EncodeFile();
    }();
    return path;
}

void BM_DecodeMP3_Zephon(benchmark::State& state) {
    const std::string& path = File();  // encoded outside the timing
    std::vector<float> block(4096 * 2);
    long long frames = 0;
    for (auto _ : state) {
        LSoundSource source = LMP3File::OpenSource(path.c_str(), false);
        const long long end = source.GetEndSample();
        for (long long done = 0; done < end; done += 4096) {
            source.Read(block.data(), end - done < 4096 ? end - done : 4096);
            benchmark::DoNotOptimize(block.data());
        }
        frames = end;
    }
    if (frames < kFrames) state.SkipWithError("decoded too few frames");
    state.SetItemsProcessed(state.iterations() * frames);
}

void BM_DecodeMP3_Mpg123(benchmark::State& state) {
    static const bool started = mpg123_init() == MPG123_OK;
    (void)started;
    const std::string& path = File();
    std::vector<unsigned char> block(4096 * 2 * sizeof(float));
    long long bytes = 0;
    for (auto _ : state) {
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT, 0);
        mpg123_open(handle, path.c_str());
        bytes = 0;
        for (;;) {
            size_t done = 0;
            const int result = mpg123_read(handle, block.data(), block.size(), &done);
            bytes += (long long)done;
            benchmark::DoNotOptimize(block.data());
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        mpg123_close(handle);
        mpg123_delete(handle);
    }
    const long long frames = bytes / (2 * (long long)sizeof(float));
    if (frames < kFrames) state.SkipWithError("decoded too few frames");
    state.SetItemsProcessed(state.iterations() * frames);
}

// Prints the runs as usual and keeps each decoder's best real time per
// iteration (over repetitions, when asked for: the machine is shared).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const auto known = m_seconds.find(run.run_name.function_name);
            if (known == m_seconds.end() || seconds < known->second) m_seconds[run.run_name.function_name] = seconds;
        }
    }

    void PrintRatios() const {
        const auto ours = m_seconds.find("BM_DecodeMP3_Zephon");
        const auto peer = m_seconds.find("BM_DecodeMP3_Mpg123");
        if (ours == m_seconds.end() || peer == m_seconds.end()) return;
        std::printf("\n%-22s %14s %-22s %14s %8s\n", "ours", "x real time", "peer", "x real time", "ratio");
        std::printf("%-22s %14.1f %-22s %14.1f %8.2f\n", ours->first.c_str(), kSeconds / ours->second,
                    peer->first.c_str(), kSeconds / peer->second, ours->second / peer->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

BENCHMARK(BM_DecodeMP3_Zephon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeMP3_Mpg123)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (gEncoded) unlink(File().c_str());
    return 0;
}
