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
#include <random>
#include <string>
#include <vector>

#include "bench/decoding_bench.h"
#include "bench/music_signal.h"
#include "library/soundfile/mp3/mp3_file.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 60;
constexpr long long kFrames = (long long)kSampleRate * kSeconds;

// Encodes the signal into a temporary file, the LAME tag in its first frame.
std::string EncodeFile() {
    const std::vector<short> pcm = bench_signal::MusicSignal(kSampleRate, kFrames);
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

    return decoding_bench::WriteTemporaryFile("mp3", mp3.data(), size_t(size));
}

const std::string& File() {
    return decoding_bench::EncodedFile(EncodeFile);
}

void BM_DecodeMP3_Zephon(benchmark::State& state) {
    // The file is encoded outside the timing.
    decoding_bench::DecodeSource(
        state, File(), [](const char* p) { return LMP3File::OpenSource(p, false); }, kFrames);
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

}  // namespace

BENCHMARK(BM_DecodeMP3_Zephon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeMP3_Mpg123)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return decoding_bench::RunWithRatios(argc, argv, "BM_DecodeMP3_Zephon", "BM_DecodeMP3_Mpg123", kSeconds);
}
