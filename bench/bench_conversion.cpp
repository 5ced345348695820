// Sample-rate conversion 44.1 -> 48 kHz and 48 -> 44.1 kHz: our polyphase
// converter beside libsamplerate (its medium quality) and SoX's rate effect
// (its default quality, one instance per channel) on the same two seconds of
// stereo noise. Each figure
// is printed in times real time and as a ratio to libsamplerate's time (below
// 1.0: ours is faster), with every converter's passband ripple and stop-band
// rejection measured from sine tones.

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <sox.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "library/sound/conversion/convert_rate.h"
#include "library/sound/sample_buffer.h"

namespace {

constexpr int kChannels = 2;
constexpr double kSeconds = 2.0;

// Interleaved frames at `rate`, converted to `outRate`: the whole output.
using Converter = std::function<std::vector<float>(const std::vector<float>& in, int rate, int outRate)>;

// Plays a block of frames, then silence.
class BlockSource : public LSoundSourceBase {
public:
    // Keeps a reference to `samples`, not a copy, so the vector must outlive this source; `Noise`
    // and `Tone` results do, because the converter reads them before the call returns.
    BlockSource(const std::vector<float>& samples, int rate)
        : LSoundSourceBase(rate, kChannels, 1.0f), m_samples(samples) {}
    // Frames at positions before zero or past the block read as silence, so a converter that reads
    // ahead or seeks before the start still gets whole buffers; the position always advances by
    // `frames`.
    void Read(float* buffer, long long frames) override {
        const long long total = static_cast<long long>(m_samples.size() / kChannels);
        for (long long f = 0; f < frames; ++f, ++m_position) {
            const bool inside = m_position >= 0 && m_position < total;
            for (int c = 0; c < kChannels; ++c) {
                buffer[f * kChannels + c] = inside ? m_samples[size_t(m_position * kChannels + c)] : 0.0f;
            }
        }
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return static_cast<long long>(m_samples.size() / kChannels); }
    void Seek(long long frame) override { m_position = frame; }

private:
    const std::vector<float>& m_samples;
    long long m_position = 0;
};

// The output length for a given input length, truncated: the product is taken in 64-bit before the
// division. For example, 176400 samples (88200 frames) at 44100 Hz to 48000 Hz give 88200 * 48000
// / 44100 = 96000 frames.
long long OutputFrames(size_t inSamples, int rate, int outRate) {
    return static_cast<long long>(inSamples / kChannels) * outRate / rate;
}

// Pulls exactly `OutputFrames` frames, in pieces no larger than `ConstrainSamplesToMaxAudBuf`
// allows, so every converter returns an output of the same length.
std::vector<float> ConvertOurs(const std::vector<float>& in, int rate, int outRate) {
    LSoundSource input(new BlockSource(in, rate));
    LSoundSource output = LSPConvertRate(outRate, false).OpenSource(input);
    const long long frames = OutputFrames(in.size(), rate, outRate);
    std::vector<float> out(size_t(frames) * kChannels);
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        output.Read(out.data() + done * kChannels, n);
        done += n;
    }
    return out;
}

std::vector<float> ConvertLibsamplerate(const std::vector<float>& in, int rate, int outRate) {
    int error = 0;
    SRC_STATE* state = src_new(SRC_SINC_MEDIUM_QUALITY, kChannels, &error);
    const long long frames = OutputFrames(in.size(), rate, outRate);
    // 64 frames of extra room let libsamplerate's one call write past the expected length; the
    // output is cut back to `frames` afterwards so the lengths match the other converters.
    std::vector<float> out(size_t(frames + 64) * kChannels);
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = long(in.size() / kChannels);
    data.data_out = out.data();
    data.output_frames = long(frames + 64);
    // libsamplerate's ratio is output rate over input rate: about 1.088 going up and about 0.919
    // going down.
    data.src_ratio = double(outRate) / double(rate);
    // Marks this as the only and last block of input, so one `src_process` call converts and
    // flushes everything.
    data.end_of_input = 1;
    src_process(state, &data);
    src_delete(state);
    out.resize(size_t(frames) * kChannels);
    return out;
}

// The function-local static runs `sox_init` once, on the first call, and every later call returns
// that first result.
bool StartSox() {
    static const bool started = sox_init() == SOX_SUCCESS;
    return started;
}

// SoX runs one instance of an effect per channel (as its effects chain
// does for effects that take one channel), each on 32-bit integer samples.
std::vector<sox_sample_t> SoxChannel(const std::vector<sox_sample_t>& input, int rate, int outRate) {
    sox_effect_t* effect = sox_create_effect(sox_find_effect("rate"));
    // No option strings, so the rate effect keeps its defaults.
    sox_effect_options(effect, 0, nullptr);
    // One channel of 32-bit samples with no known length; only the rate differs between input and
    // output.
    effect->in_signal = sox_signalinfo_t{double(rate), 1, 32, SOX_UNKNOWN_LEN, nullptr};
    effect->out_signal = effect->in_signal;
    effect->out_signal.rate = outRate;
    effect->handler.start(effect);
    std::vector<sox_sample_t> output;
    output.reserve(size_t(OutputFrames(input.size(), rate, outRate) + 1024));
    std::vector<sox_sample_t> chunk(16384);
    size_t consumedTotal = 0;
    // `flow` may take fewer than the 8192 samples it is offered; it reports what it took through
    // `consumed` and what it wrote through `produced`, so the loop advances by the amount actually
    // taken.
    while (consumedTotal < input.size()) {
        size_t consumed = std::min<size_t>(8192, input.size() - consumedTotal);
        size_t produced = chunk.size();
        effect->handler.flow(effect, input.data() + consumedTotal, chunk.data(), &consumed, &produced);
        consumedTotal += consumed;
        output.insert(output.end(), chunk.begin(), chunk.begin() + long(produced));
    }
    // Drains the samples still held inside the effect, at most 64 times, stopping once it reports
    // the end or produces nothing.
    for (int i = 0; i < 64; ++i) {
        size_t produced = chunk.size();
        const int result = effect->handler.drain(effect, chunk.data(), &produced);
        output.insert(output.end(), chunk.begin(), chunk.begin() + long(produced));
        if (result == SOX_EOF || produced == 0) break;
    }
    effect->handler.stop(effect);
    effect->handler.kill(effect);
    free(effect);
    return output;
}

std::vector<float> ConvertSox(const std::vector<float>& in, int rate, int outRate) {
    StartSox();
    const size_t frames = in.size() / kChannels;
    const long long outFrames = OutputFrames(in.size(), rate, outRate);
    std::vector<float> out(size_t(outFrames) * kChannels, 0.0f);
    std::vector<sox_sample_t> channel(frames);
    for (int c = 0; c < kChannels; ++c) {
        for (size_t i = 0; i < frames; ++i) {
            // Scales by 2^30, so noise within ±0.5 becomes about ±2^29 and leaves headroom in the
            // 32-bit integer for the filter's overshoot.
            channel[i] = sox_sample_t(std::lrint(double(in[i * kChannels + size_t(c)]) * 1073741824.0));
        }
        const std::vector<sox_sample_t> converted = SoxChannel(channel, rate, outRate);
        // Copies at most `outFrames` frames; if SoX returned fewer, the rest of that channel stays
        // at the zeros the vector was built with.
        for (size_t i = 0; i < size_t(outFrames) && i < converted.size(); ++i) {
            out[i * kChannels + size_t(c)] = float(double(converted[i]) / 1073741824.0);
        }
    }
    return out;
}

// Built once per rate and cached in the static map, so every iteration and every converter at that
// rate reads the same block. The fixed seed gives the same values on each run; at 44100 Hz the
// block holds 2 * 44100 * 2 = 176400 floats.
const std::vector<float>& Noise(int rate) {
    static std::map<int, std::vector<float>> blocks;
    std::vector<float>& block = blocks[rate];
    if (block.empty()) {
        std::mt19937 generator(2024);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        block.resize(size_t(kSeconds * rate) * kChannels);
        for (float& s : block) s = noise(generator);
    }
    return block;
}

void RunConversion(benchmark::State& state, const Converter& convert, int rate, int outRate) {
    const std::vector<float>& in = Noise(rate);
    for (auto _ : state) {
        std::vector<float> out = convert(in, rate, outRate);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are input frames, so items per second counts input frames converted per second.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(in.size() / kChannels));
}

void BM_Up_Zephon(benchmark::State& s) { RunConversion(s, ConvertOurs, 44100, 48000); }
void BM_Up_Libsamplerate(benchmark::State& s) { RunConversion(s, ConvertLibsamplerate, 44100, 48000); }
void BM_Up_SoxRate(benchmark::State& s) { RunConversion(s, ConvertSox, 44100, 48000); }
void BM_Down_Zephon(benchmark::State& s) { RunConversion(s, ConvertOurs, 48000, 44100); }
void BM_Down_Libsamplerate(benchmark::State& s) { RunConversion(s, ConvertLibsamplerate, 48000, 44100); }
void BM_Down_SoxRate(benchmark::State& s) { RunConversion(s, ConvertSox, 48000, 44100); }

BENCHMARK(BM_Up_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Up_Libsamplerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Up_SoxRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Down_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Down_Libsamplerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Down_SoxRate)->Unit(benchmark::kMillisecond);

// --- Quality from sine tones ---

constexpr size_t kAnalysis = 32768;
// Output frames skipped before the analysis window, so the converters' start-up transients are not
// measured.
constexpr long long kSettle = 4096;

// In-place radix-2 transform with no scaling; `n` must be a power of two, as `kAnalysis` is (32768
// = 2^15). The first loop reorders the data into bit-reversed index order, then each pass combines
// pairs of blocks of size `length` / 2 with twiddle factors advanced by `step`.
void Fft(std::vector<std::complex<double>>& data) {
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * M_PI / double(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = data[i + k];
                const std::complex<double> v = data[i + k + length / 2] * w;
                data[i + k] = u + v;
                data[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The seven-term Blackman-Harris window: sidelobes below -180 dB, so the
// measurement's own floor lies far below any converter's.
double Window(size_t i) {
    static constexpr double a[] = {0.27105140069342, 0.43329793923448, 0.21812299954311, 0.06592544638803,
                                   0.01081174209837, 0.00077658482522, 0.00001388721735};
    // Dividing by `kAnalysis` rather than `kAnalysis` - 1 gives the periodic form of the window,
    // which suits the FFT.
    const double x = 2.0 * M_PI * double(i) / double(kAnalysis);
    double w = 0.0;
    for (int k = 0; k < 7; ++k) w += (k % 2 == 0 ? a[k] : -a[k]) * std::cos(k * x);
    return w;
}

// The window's equivalent noise bandwidth in bins: a tone's power summed
// over its main lobe, divided by this, is its amplitude squared.
double NoiseBandwidth() {
    double sum = 0.0;
    double squares = 0.0;
    for (size_t i = 0; i < kAnalysis; ++i) {
        sum += Window(i);
        squares += Window(i) * Window(i);
    }
    // Computed as N * Σw² / (Σw)².
    return double(kAnalysis) * squares / (sum * sum);
}

// Amplitude spectrum of the left channel of the output after it has settled,
// scaled so that a sine of amplitude A on a bin reads about A.
std::vector<double> Spectrum(const std::vector<float>& out) {
    std::vector<std::complex<double>> data(kAnalysis);
    double sum = 0.0;
    for (size_t i = 0; i < kAnalysis; ++i) {
        const double w = Window(i);
        sum += w;
        // Reads the left channel only, at output frames `kSettle` to `kSettle` + 32767, so `out`
        // must hold at least (4096 + 32768) * 2 samples.
        data[i] = double(out[size_t((kSettle + static_cast<long long>(i)) * kChannels)]) * w;
    }
    Fft(data);
    std::vector<double> amplitudes(kAnalysis / 2 + 1);
    // Dividing by the window's sum undoes its coherent gain, and the factor 2 folds in the
    // negative frequencies; the result has 16385 bins, from DC to Nyquist.
    for (size_t k = 0; k < amplitudes.size(); ++k) amplitudes[k] = 2.0 * std::abs(data[k]) / sum;
    return amplitudes;
}

// Half-width in bins of the band counted as the tone: 17 bins in all around its centre.
constexpr long long kMainLobe = 8;

std::vector<float> Tone(double frequency, int rate, double amplitude) {
    // Output frames needed (4096 + 32768 + 8192 = 45056) are scaled to the input rate, and 4096
    // more frames are added. At 48000 Hz that is 49040 + 4096 = 53136 input frames; down to 44100
    // Hz they yield 48819 output frames, more than the 36864 the analysis reads.
    const long long frames = kSettle + static_cast<long long>(kAnalysis) + 8192;
    const long long inFrames = frames * rate / 44100 + 4096;
    std::vector<float> samples(size_t(inFrames) * kChannels);
    for (long long i = 0; i < inFrames; ++i) {
        const float v = float(amplitude * std::sin(2.0 * M_PI * frequency * double(i) / double(rate)));
        samples[size_t(i * kChannels)] = v;
        samples[size_t(i * kChannels + 1)] = v;
    }
    return samples;
}

// The tone's level in the output, from the power of the window's main lobe.
double ToneLevel(const std::vector<double>& amplitudes, double frequency, int outRate) {
    static const double bandwidth = NoiseBandwidth();
    // The bin nearest the tone; for example, 1000 Hz at 48000 Hz is 1000 * 32768 / 48000 = 682.7,
    // which rounds to 683.
    const long long centre = std::lround(frequency * double(kAnalysis) / double(outRate));
    double power = 0.0;
    for (long long k = centre - kMainLobe; k <= centre + kMainLobe; ++k) {
        // Bins that fall outside the spectrum are skipped, so a 20 Hz tone whose lobe nears DC
        // still sums without going out of range.
        if (k >= 0 && size_t(k) < amplitudes.size()) power += amplitudes[size_t(k)] * amplitudes[size_t(k)];
    }
    return std::sqrt(power / bandwidth);
}

// The largest component outside the tone's main lobe.
double LargestSpur(const std::vector<double>& amplitudes, double frequency, int outRate) {
    const long long centre = std::lround(frequency * double(kAnalysis) / double(outRate));
    // The floor keeps a later log10 finite: a clean spectrum reads as 240 dB of rejection, not
    // infinity.
    double largest = 1e-12;
    // Starts at bin 1, so DC is never counted as a spur.
    for (size_t k = 1; k < amplitudes.size(); ++k) {
        if (std::llabs(static_cast<long long>(k) - centre) <= kMainLobe) continue;
        largest = std::max(largest, amplitudes[k]);
    }
    return largest;
}

struct Quality {
    double rippleDB;
    double rejectionDB;
};

// Passband: tones from 20 Hz to 18 kHz, the spread of their gains. Stop
// band: going down, tones between the output's Nyquist frequency and the
// input's, of which nothing should come through; going up, the largest image
// or alias beside passband tones.
Quality Measure(const Converter& convert, int rate, int outRate) {
    const double amplitude = 0.5;
    double lowest = 1e9;
    double highest = -1e9;
    double worstSpur = 1e-12;
    // 31 tones in steps of a factor of 1.25: 20, 25, 31.25 Hz and so on, up to about 17.1 kHz.
    for (double f = 20.0; f <= 18000.0; f *= 1.25) {
        const std::vector<double> spectrum = Spectrum(convert(Tone(f, rate, amplitude), rate, outRate));
        const double gain = 20.0 * std::log10(ToneLevel(spectrum, f, outRate) / amplitude);
        lowest = std::min(lowest, gain);
        highest = std::max(highest, gain);
        if (outRate > rate) worstSpur = std::max(worstSpur, LargestSpur(spectrum, f, outRate) / amplitude);
    }
    if (outRate < rate) {
        const double nyquist = outRate / 2.0;
        // Going from 48 to 44.1 kHz this tests 22550, 22800, and so on up to 23800 Hz: six tones,
        // each of which ought to vanish, so every bin except DC counts as leakage.
        for (double f = nyquist + 500.0; f < rate / 2.0; f += 250.0) {
            const std::vector<double> spectrum = Spectrum(convert(Tone(f, rate, amplitude), rate, outRate));
            worstSpur = std::max(worstSpur, *std::max_element(spectrum.begin() + 1, spectrum.end()) / amplitude);
        }
    }
    // A worst spur of 1e-5 of the tone's amplitude gives 100 dB of rejection.
    return Quality{highest - lowest, -20.0 * std::log10(worstSpur)};
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            // Keyed by function name; the stored value is the mean real time of one conversion of
            // the two seconds, in seconds.
            m_seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        }
    }

    void Print() const {
        struct Row {
            const char* name;
            const char* peer;
            const Converter* convert;
            int rate;
            int outRate;
        };
        // Function-local statics give the rows stable addresses to point at.
        static const Converter ours = ConvertOurs;
        static const Converter src = ConvertLibsamplerate;
        static const Converter sox = ConvertSox;
        // Each row is timed against the libsamplerate row of the same direction, so the
        // libsamplerate rows always read 1.00.
        const Row rows[] = {
            {"BM_Up_Zephon", "BM_Up_Libsamplerate", &ours, 44100, 48000},
            {"BM_Up_Libsamplerate", "BM_Up_Libsamplerate", &src, 44100, 48000},
            {"BM_Up_SoxRate", "BM_Up_Libsamplerate", &sox, 44100, 48000},
            {"BM_Down_Zephon", "BM_Down_Libsamplerate", &ours, 48000, 44100},
            {"BM_Down_Libsamplerate", "BM_Down_Libsamplerate", &src, 48000, 44100},
            {"BM_Down_SoxRate", "BM_Down_Libsamplerate", &sox, 48000, 44100},
        };
        std::printf("\n%-24s %14s %16s %12s %14s\n", "converter", "x real time", "ratio to src", "ripple dB",
                    "rejection dB");
        for (const Row& row : rows) {
            const auto ours = m_seconds.find(row.name);
            const auto peer = m_seconds.find(row.peer);
            // Rows whose run, or whose peer's run, was left out (for example by a benchmark
            // filter) are skipped, along with their quality measurement.
            if (ours == m_seconds.end() || peer == m_seconds.end()) continue;
            // Measured after all timing is done, so the sine-tone runs never count in the timings.
            const Quality quality = Measure(*row.convert, row.rate, row.outRate);
            // Times real time is the audio length over the time per pass: 0.01 s for the two
            // seconds prints as 200.0.
            std::printf("%-24s %14.1f %16.2f %12.4f %14.1f\n", row.name, kSeconds / ours->second,
                        ours->second / peer->second, quality.rippleDB, quality.rejectionDB);
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the run with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs only after every benchmark has reported, since it needs the peer times.
    reporter.Print();
    benchmark::Shutdown();
    return 0;
}
