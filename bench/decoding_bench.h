#pragma once
// What the decoding benchmarks share: a file encoded once on first use and
// removed at the end, the loop that decodes one of our sources whole, and a
// main that prints our speed as a ratio to the peer's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "library/sound/sound_source.h"

namespace decoding_bench {

// The file made for this run, removed at its end; empty until made.
inline std::string gEncodedFile;

// A new temporary file holding the bytes; its path.
inline std::string WriteTemporaryFile(const char* name, const void* data, size_t size) {
    std::string path = std::string("/tmp/zephon-bench-") + name + "-XXXXXX";
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) std::abort();
    if (write(descriptor, data, size) != ssize_t(size)) std::abort();
    close(descriptor);
    return path;
}

// The path of the file that encode makes, made on the first call.
template <class Encode>
const std::string& EncodedFile(Encode encode) {
    if (gEncodedFile.empty()) gEncodedFile = encode();
    return gEncodedFile;
}

// Decodes the source that open makes of the path, whole, in blocks of 4096
// frames, per iteration.
template <class Open>
void DecodeSource(benchmark::State& state, const std::string& path, Open open, long long expectedFrames) {
    std::vector<float> block;
    long long frames = 0;
    for (auto _ : state) {
        LSoundSource source = open(path.c_str());
        block.resize(size_t(4096) * source.GetChannels());
        const long long end = source.GetEndSample();
        for (long long done = 0; done < end; done += 4096) {
            source.Read(block.data(), end - done < 4096 ? end - done : 4096);
            benchmark::DoNotOptimize(block.data());
        }
        frames = end;
    }
    if (frames < expectedFrames) state.SkipWithError("decoded too few frames");
    state.SetItemsProcessed(state.iterations() * frames);
}

// Runs the registered benchmarks, prints the ratio of ours to the peer's and
// removes the encoded file when one was made.
inline int RunWithRatios(int argc, char** argv, const char* ours, const char* peer, double seconds) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(ours, peer, seconds);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (!gEncodedFile.empty()) unlink(gEncodedFile.c_str());
    return 0;
}

}  // namespace decoding_bench
