// GSM 06.10 decoding beside libgsm on the same file: 60 s of 8 kHz mono (the
// music-like signal of the MP3 benchmark, its left channel at 8 kHz) encoded
// with libgsm when the benchmark starts. Each iteration opens the ".gsm" file
// and decodes all of it to 32-bit floats (libgsm's 16-bit samples are scaled
// as a player of it would). At the end each decoder's speed is printed in
// times real time, and ours as a ratio of time to libgsm's (below 1.0: ours
// is faster).

#include <benchmark/benchmark.h>
#include <gsm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/decoding_bench.h"
#include "bench/music_signal.h"
#include "library/soundfile/gsm/gsm_source.h"

namespace {

constexpr int kSampleRate = 8000;
constexpr int kSeconds = 60;
constexpr long long kFrames = (long long)kSampleRate * kSeconds;

std::string EncodeFile() {
    const std::vector<short> stereo = bench_signal::MusicSignal(kSampleRate, kFrames);
    gsm encoder = gsm_create();
    std::vector<unsigned char> bytes;
    for (long long frame = 0; frame + 160 <= kFrames; frame += 160) {
        gsm_signal block[160];
        for (int i = 0; i < 160; ++i) block[i] = stereo[size_t((frame + i) * 2)];
        gsm_frame out;
        gsm_encode(encoder, block, out);
        bytes.insert(bytes.end(), out, out + sizeof out);
    }
    gsm_destroy(encoder);
    return decoding_bench::WriteTemporaryFile("gsm", bytes.data(), bytes.size());
}

const std::string& File() {
    return decoding_bench::EncodedFile(EncodeFile);
}

void BM_DecodeGSM_Zephon(benchmark::State& state) {
    // The file is encoded outside the timing.
    decoding_bench::DecodeSource(
        state, File(), [](const char* p) { return LGSMFile::OpenSource(p); }, kFrames);
}

void BM_DecodeGSM_Libgsm(benchmark::State& state) {
    const std::string& path = File();
    std::vector<float> out(160);
    long long frames = 0;
    for (auto _ : state) {
        frames = 0;
        FILE* file = fopen(path.c_str(), "rb");
        gsm decoder = gsm_create();
        gsm_frame in;
        while (fread(in, sizeof in, 1, file) == 1) {
            gsm_signal samples[160];
            gsm_decode(decoder, in, samples);
            for (int i = 0; i < 160; ++i) out[size_t(i)] = float(samples[i]) / 32768.0f;
            benchmark::DoNotOptimize(out.data());
            frames += 160;
        }
        gsm_destroy(decoder);
        fclose(file);
    }
    if (frames < kFrames) state.SkipWithError("decoded too few frames");
    state.SetItemsProcessed(state.iterations() * frames);
}

}  // namespace

BENCHMARK(BM_DecodeGSM_Zephon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeGSM_Libgsm)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return decoding_bench::RunWithRatios(argc, argv, "BM_DecodeGSM_Zephon", "BM_DecodeGSM_Libgsm", kSeconds);
}
