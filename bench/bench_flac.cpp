// FLAC decoding beside libFLAC on the same file: 60 s of 44.1 kHz 16-bit
// stereo (the music-like signal of the MP3 benchmark) encoded at level 5
// with libFLAC when the benchmark starts. Each iteration opens the file and
// decodes all of it to 32-bit floats (libFLAC's integers are scaled in its
// write callback, as a player of it would). At the end each decoder's speed
// is printed in times real time, and ours as a ratio of time to libFLAC's
// (below 1.0: ours is faster).

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/decoding_bench.h"
#include "bench/music_signal.h"
#include "library/soundfile/flac/flac_file.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kSeconds = 60;
constexpr long long kFrames = (long long)kSampleRate * kSeconds;

std::string EncodeFile() {
    const std::vector<short> pcm = bench_signal::MusicSignal(kSampleRate, kFrames);
    std::vector<FLAC__int32> samples(pcm.begin(), pcm.end());
    const std::string path = decoding_bench::WriteTemporaryFile("flac", nullptr, 0);
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, kSampleRate);
    FLAC__stream_encoder_set_compression_level(encoder, 5);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, FLAC__uint64(kFrames));
    if (FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        std::abort();
    if (!FLAC__stream_encoder_process_interleaved(encoder, samples.data(), unsigned(kFrames))) std::abort();
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    return path;
}

const std::string& File() {
    return decoding_bench::EncodedFile(EncodeFile);
}

void BM_DecodeFLAC_Zephon(benchmark::State& state) {
    // The file is encoded outside the timing.
    decoding_bench::DecodeSource(
        state, File(), [](const char* p) { return LFLACFile::OpenSource(p); }, kFrames);
}

struct PeerOutput {
    std::vector<float> interleaved;
    long long frames = 0;
};

FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                     const FLAC__int32* const buffer[], void* data) {
    PeerOutput& out = *static_cast<PeerOutput*>(data);
    const unsigned n = frame->header.blocksize;
    const unsigned channels = frame->header.channels;
    out.interleaved.resize(size_t(n) * channels);
    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < n; ++i) out.interleaved[size_t(i) * channels + c] = float(buffer[c][i]) / 32767.0f;
    benchmark::DoNotOptimize(out.interleaved.data());
    out.frames += n;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

void BM_DecodeFLAC_LibFLAC(benchmark::State& state) {
    const std::string& path = File();
    PeerOutput out;
    for (auto _ : state) {
        out.frames = 0;
        FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
        FLAC__stream_decoder_set_md5_checking(decoder, false);
        if (FLAC__stream_decoder_init_file(decoder, path.c_str(), Write, nullptr, Error, &out) !=
            FLAC__STREAM_DECODER_INIT_STATUS_OK)
            std::abort();
        FLAC__stream_decoder_process_until_end_of_stream(decoder);
        FLAC__stream_decoder_finish(decoder);
        FLAC__stream_decoder_delete(decoder);
    }
    if (out.frames < kFrames) state.SkipWithError("decoded too few frames");
    state.SetItemsProcessed(state.iterations() * out.frames);
}

}  // namespace

BENCHMARK(BM_DecodeFLAC_Zephon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeFLAC_LibFLAC)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return decoding_bench::RunWithRatios(argc, argv, "BM_DecodeFLAC_Zephon", "BM_DecodeFLAC_LibFLAC", kSeconds);
}
