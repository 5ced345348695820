// The FFT beside FFTW, the biquad equalizer beside SoX's equalizer effect and
// the FFT equalizer filter beside SoX's fir effect, each on the same input in
// the same run. At the end every figure is printed per unit of work (per
// transform, per stereo frame, per sample) and as a ratio to its peer (below
// 1.0: ours is faster).
//
// FFTW runs double-precision complex transforms on separate real and
// imaginary arrays, in place, with estimated plans, as ours do; its own
// interleaved layout, which its vector code prefers, is measured too. Each
// figure of the FFT is a forward and an inverse transform. SoX runs one
// equalizer effect per band over the same 60 s of stereo noise as ours runs
// one peaking stage per band, and its FFT convolution (fir) with the 4095
// taps that our FFT equalizer designs from the same curve.

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <sox.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_file_source.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/fft/fft.h"
#include "library/sound/fft/fft_eq.h"
#include "sox_file_bench.h"

namespace {

using namespace sox_file_bench;

// ---- FFT -------------------------------------------------------------------

std::vector<double> Noise(size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> out(n);
    for (double& v : out) v = value(generator);
    return out;
}

void BM_FFT_Zephon(benchmark::State& state) {
    const unsigned long order = static_cast<unsigned long>(state.range(0));
    LFFT fft(order);
    const size_t n = fft.GetFrameLengthSamples();
    std::vector<double> re = Noise(n, 1), im = Noise(n, 2);
    for (auto _ : state) {
        fft.DoFFT(re.data(), im.data());
        fft.DoInverseFFT(re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_FFT_FFTW(benchmark::State& state) {
    const int n = 1 << state.range(0);
    double* re = fftw_alloc_real(size_t(n));
    double* im = fftw_alloc_real(size_t(n));
    fftw_iodim dim = {n, 1, 1};
    // The inverse of a split transform is the forward one with the two
    // arrays exchanged.
    fftw_plan forward = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, re, im, re, im, FFTW_ESTIMATE);
    fftw_plan inverse = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, im, re, im, re, FFTW_ESTIMATE);
    const std::vector<double> a = Noise(size_t(n), 1), b = Noise(size_t(n), 2);
    memcpy(re, a.data(), a.size() * sizeof(double));
    memcpy(im, b.data(), b.size() * sizeof(double));
    const double scale = 1.0 / n;
    for (auto _ : state) {
        fftw_execute_split_dft(forward, re, im, re, im);
        // Ours scales the forward transform; so must the peer.
        for (int i = 0; i < n; ++i) re[i] *= scale, im[i] *= scale;
        fftw_execute_split_dft(inverse, im, re, im, re);
        benchmark::DoNotOptimize(re);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
    fftw_free(re);
    fftw_free(im);
}

void BM_FFT_FFTWInterleaved(benchmark::State& state) {
    // FFTW's own layout (real and imaginary side by side), for reference.
    const int n = 1 << state.range(0);
    fftw_complex* data = fftw_alloc_complex(size_t(n));
    fftw_plan forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_plan inverse = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    const std::vector<double> a = Noise(size_t(n), 1), b = Noise(size_t(n), 2);
    for (int i = 0; i < n; ++i) data[i][0] = a[size_t(i)], data[i][1] = b[size_t(i)];
    const double scale = 1.0 / n;
    for (auto _ : state) {
        fftw_execute(forward);
        for (int i = 0; i < n; ++i) data[i][0] *= scale, data[i][1] *= scale;
        fftw_execute(inverse);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
    fftw_free(data);
}

// ---- biquad equalizer --------------------------------------------------------

// Band i of n: centres spread over ten octaves from 20 Hz, gains alternating.
struct Band {
    int frequency;
    int gain;
};
std::vector<Band> Bands(int n) {
    std::vector<Band> bands;
    for (int i = 0; i < n; ++i) {
        const double frequency = 20.0 * std::pow(2.0, 10.0 * (i + 0.5) / n);
        bands.push_back({int(frequency), i % 2 == 0 ? 6 : -4});
    }
    return bands;
}

void BM_Equalizer_Zephon(benchmark::State& state) {
    LList<LSPEqBandInfo> list;
    for (const Band& band : Bands(int(state.range(0)))) {
        list.AddBottom(new LSPEqBandInfo(band.frequency, LdB<signed char>(band.gain), 5.0f));
    }
    LSPEqSimple eq(list);
    LSoundSource input(new BenchFileSource(FileSamples(), kRate, kChannels));
    LSoundSource output = eq.OpenSource(input);
    PullFile(state, output);
}

void BM_Equalizer_SoxEqualizer(benchmark::State& state) {
    std::vector<std::vector<std::string>> stages;
    for (const Band& band : Bands(int(state.range(0)))) {
        stages.push_back({std::to_string(band.frequency), "5q", std::to_string(band.gain)});
    }
    SoxChain chain("equalizer", stages);
    RunSoxFile(state, chain);
}

// ---- FFT equalizer filter ----------------------------------------------------

// A curve with a broad boost and a cut: 2049 entries.
void FillCurve(double* curve) {
    for (int i = 0; i < LSPEq::kCurveSize; ++i) curve[i] = 100.0 + 50.0 * std::sin(i / 100.0);
}

void BM_FFTEqualizer_Zephon(benchmark::State& state) {
    LSPEq eq;
    FillCurve(eq.GetCurve());
    LSoundSource input(new BenchFileSource(FileSamples(), kRate, kChannels));
    LSoundSource output = eq.OpenSource(input);
    PullFile(state, output);
    // Per sample: both channels count.
    state.SetItemsProcessed(state.iterations() * kFileFrames * kChannels);
}

void BM_FFTEqualizer_SoxFir(benchmark::State& state) {
    // SoX's FFT convolution with the same 4095 taps.
    std::vector<double> curve(LSPEq::kCurveSize);
    FillCurve(curve.data());
    std::vector<double> taps(LSRCEq::kTaps);
    LSRCEq::DesignFilter(curve.data(), taps.data());
    std::vector<std::string> arguments;
    for (double tap : taps) {
        char text[40];
        std::snprintf(text, sizeof(text), "%.17g", tap);
        arguments.push_back(text);
    }
    SoxChain chain("fir", {arguments});
    RunSoxFile(state, chain);
    state.SetItemsProcessed(state.iterations() * kFileFrames * kChannels);
}

BENCHMARK(BM_FFT_Zephon)->Arg(8)->Arg(11)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFT_FFTW)->Arg(8)->Arg(11)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFT_FFTWInterleaved)->Arg(8)->Arg(11)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Equalizer_Zephon)->Arg(2)->Arg(20)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Equalizer_SoxEqualizer)->Arg(2)->Arg(20)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFTEqualizer_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFTEqualizer_SoxFir)->Unit(benchmark::kMillisecond);

// Prints the runs as usual and keeps each one's real time per item.
class PerItemRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const auto items = run.counters.find("items_per_second");
            if (items == run.counters.end()) continue;
            m_nsPerItem[run.benchmark_name()] = 1e9 / items->second.value;
        }
    }

    void PrintRatios() const {
        struct Pair {
            const char* ours;
            const char* peer;
            const char* unit;
        };
        const Pair pairs[] = {
            {"BM_FFT_Zephon/8", "BM_FFT_FFTW/8", "ns/transform"},
            {"BM_FFT_Zephon/11", "BM_FFT_FFTW/11", "ns/transform"},
            {"BM_FFT_Zephon/12", "BM_FFT_FFTW/12", "ns/transform"},
            {"BM_FFT_Zephon/8", "BM_FFT_FFTWInterleaved/8", "ns/transform"},
            {"BM_FFT_Zephon/11", "BM_FFT_FFTWInterleaved/11", "ns/transform"},
            {"BM_FFT_Zephon/12", "BM_FFT_FFTWInterleaved/12", "ns/transform"},
            {"BM_Equalizer_Zephon/2", "BM_Equalizer_SoxEqualizer/2", "ns/frame"},
            {"BM_Equalizer_Zephon/20", "BM_Equalizer_SoxEqualizer/20", "ns/frame"},
            {"BM_Equalizer_Zephon/64", "BM_Equalizer_SoxEqualizer/64", "ns/frame"},
            {"BM_FFTEqualizer_Zephon", "BM_FFTEqualizer_SoxFir", "ns/sample"},
        };
        std::printf("\n%-24s %12s %-30s %12s %8s  %s\n", "ours", "time", "peer", "time", "ratio", "unit");
        for (const Pair& pair : pairs) {
            const auto ours = m_nsPerItem.find(pair.ours);
            const auto peer = m_nsPerItem.find(pair.peer);
            if (ours == m_nsPerItem.end() || peer == m_nsPerItem.end()) continue;
            std::printf("%-24s %12.2f %-30s %12.2f %8.2f  %s\n", pair.ours, ours->second, pair.peer, peer->second,
                        ours->second / peer->second, pair.unit);
        }
    }

private:
    std::map<std::string, double> m_nsPerItem;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PerItemRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
