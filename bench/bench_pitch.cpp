// Pitch shift and speed change on the same ten seconds of stereo music-like
// material (a chord of harmonic tones with a little noise), beside SoX's
// pitch and tempo effects run through a SoX effects chain on the same
// samples written as a WAV file. Pitch: +4 semitones (SoX "pitch 400"
// followed by its rate effect back to 44.1 kHz); speed: 1.25 times (SoX
// "tempo 1.25"). Each figure is printed in times real time and as a ratio to
// SoX's time (below 1.0: ours is faster).

#include <benchmark/benchmark.h>
#include <sox.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "library/sound/pitch/phase_voc.h"
#include "library/sound/pitch/pitch.h"
#include "library/sound/pitch/speed.h"
#include "library/sound/pitch/voice_pitch.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_time.h"
#include "ratio_reporter.h"

namespace {

// Times pitch shifting and speed change on ten seconds of generated stereo audio, our sources
// against SoX effect chains. Material builds the samples once. BlockSource serves them to our
// effect sources, and Pull drains each effect's output. WavFile writes the same samples to a
// temporary WAV, which RunSox reads back through a chain of input, the effect, an optional rate
// and a null output. Each benchmark rebuilds its whole pipeline in every iteration, so setup is
// timed along with processing. PitchRatioReporter gathers times while runs are reported and prints
// real-time factors and ratios afterwards; main then deletes the WAV.
constexpr int kChannels = 2;
constexpr int kRate = 44100;
constexpr double kSeconds = 10.0;
// 441,000 frames. Every benchmark reports this count as items processed, even the speed ones that
// pull fewer output frames.
constexpr long long kFrames = static_cast<long long>(kSeconds * kRate);
const double kSemitones = 4.0;
const double kSpeed = 1.25;

// Built on the first call and kept in a function-local static, so every benchmark and the WAV file
// see the same samples, and seed 99 fixes the noise. Each of the three roots carries harmonics 1
// to 6 at 0.05 / h, so the left peak is at most 3 × 0.05 × 2.45 ≈ 0.37 plus 0.01 of noise, well
// inside full scale. The right channel is the same chord at 0.8 of that.
const std::vector<float>& Material() {
    static std::vector<float> samples;
    if (!samples.empty()) return samples;
    std::mt19937 generator(99);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    samples.resize(size_t(kFrames) * kChannels);
    const double roots[] = {220.0, 277.18, 329.63};
    for (long long i = 0; i < kFrames; ++i) {
        double v = 0.0;
        for (double root : roots) {
            for (int h = 1; h <= 6; ++h) v += 0.05 / h * std::sin(2.0 * M_PI * root * h * double(i) / kRate);
        }
        // Interleaved: frame i holds left at index 2i and right at 2i + 1.
        samples[size_t(i) * 2] = float(v) + noise(generator);
        samples[size_t(i) * 2 + 1] = float(v * 0.8) + noise(generator);
    }
    return samples;
}

// Holds a reference to the samples, so they must outlive the source; Material's static vector
// does.
class BlockSource : public LSoundSourceBase {
public:
    explicit BlockSource(const std::vector<float>& samples)
        : LSoundSourceBase(kRate, kChannels, 1.0f), m_samples(samples) {}
    void Read(float* buffer, long long frames) override {
        for (long long f = 0; f < frames; ++f, ++m_position) {
            // Positions below zero or at and past kFrames read as silence, so a Seek outside the
            // material or a read past its end never indexes outside the vector.
            const bool inside = m_position >= 0 && m_position < kFrames;
            for (int c = 0; c < kChannels; ++c) {
                buffer[f * kChannels + c] = inside ? m_samples[size_t(m_position * kChannels + c)] : 0.0f;
            }
        }
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return kFrames; }
    void Seek(long long frame) override { m_position = frame; }

private:
    const std::vector<float>& m_samples;
    long long m_position = 0;
};

// Pulls `frames` output frames in blocks of 8192, as the player does.
void Pull(LSoundSource& source, long long frames) {
    std::vector<float> out(8192 * kChannels);
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        source.Read(out.data(), n);
        benchmark::DoNotOptimize(out.data());
        done += n;
    }
}

// Creates the WAV once and caches its path. mkstemp only reserves a unique name: the descriptor is
// closed, ".wav" is appended, and the reserved name itself is unlinked, so SoX writes a new file
// under the suffixed name.
const std::string& WavFile() {
    static std::string path;
    if (!path.empty()) return path;
    char pattern[] = "/tmp/zephon_bench_pitchXXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    path = std::string(pattern) + ".wav";
    unlink(pattern);
    // The static makes sox_init run once per process, whichever caller gets here first.
    static const bool started = sox_init() == SOX_SUCCESS;
    (void)started;
    // The file is declared at 16-bit precision, although the samples handed to sox_write below are
    // 32-bit.
    sox_signalinfo_t signal{kRate, kChannels, 16, SOX_UNKNOWN_LEN, nullptr};
    sox_format_t* out = sox_open_write(path.c_str(), &signal, nullptr, "wav", nullptr, nullptr);
    const std::vector<float>& samples = Material();
    std::vector<sox_sample_t> converted(samples.size());
    // Scales [-1, 1] onto the 32-bit sox_sample_t range. The material peaks near 0.37, and 0.37 ×
    // 2147483647 ≈ 795 million, far from overflow.
    for (size_t i = 0; i < samples.size(); ++i) converted[i] = sox_sample_t(std::lrint(samples[i] * 2147483647.0));
    sox_write(out, converted.data(), converted.size());
    sox_close(out);
    return path;
}

// The input and output effects receive their format handle as the first argv entry, cast to char*,
// ahead of the string arguments. The arguments are taken by value because argv points into those
// strings, which must stay alive through sox_effect_options.
void AddEffect(sox_effects_chain_t* chain, sox_signalinfo_t* signal, const sox_signalinfo_t* out, const char* name,
               std::vector<std::string> arguments, void* handle = nullptr) {
    sox_effect_t* effect = sox_create_effect(sox_find_effect(name));
    std::vector<char*> argv;
    if (handle != nullptr) argv.push_back(static_cast<char*>(handle));
    for (std::string& argument : arguments) argv.push_back(argument.data());
    sox_effect_options(effect, int(argv.size()), argv.data());
    sox_add_effect(chain, effect, signal, out);
    free(effect);
}

// The WAV file through the SoX effect and into SoX's null output.
void RunSox(const char* name, const std::string& argument, bool resample) {
    // Reopens the WAV on every call, so SoX's figure includes reading and decoding the file.
    sox_format_t* in = sox_open_read(WavFile().c_str(), nullptr, nullptr, nullptr);
    sox_signalinfo_t outSignal = in->signal;
    // The null format discards what reaches it, so nothing is written back.
    sox_format_t* out = sox_open_write("", &outSignal, nullptr, "null", nullptr, nullptr);
    sox_effects_chain_t* chain = sox_create_effects_chain(&in->encoding, &out->encoding);
    sox_signalinfo_t signal = in->signal;
    // Effects go in flow order: input, the effect under test, rate when asked, then output. Every
    // call passes &in->signal as the target, so rate, given no arguments, converts back to the
    // input's 44.1 kHz.
    AddEffect(chain, &signal, &in->signal, "input", {}, in);
    AddEffect(chain, &signal, &in->signal, name, {argument});
    if (resample) AddEffect(chain, &signal, &in->signal, "rate", {});
    AddEffect(chain, &signal, &in->signal, "output", {}, out);
    sox_flow_effects(chain, nullptr, nullptr);
    sox_delete_effects_chain(chain);
    sox_close(out);
    sox_close(in);
}

// Items are input frames: the 441,000 frames of material, whatever each effect outputs.
void Finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Pitch_Zephon(benchmark::State& state) {
    for (auto _ : state) {
        LSoundSource input(new BlockSource(Material()));
        // 2^(4/12) ≈ 1.26, four semitones up.
        LSPPitch pitch(std::pow(2.0, kSemitones / 12.0), true);
        LSoundSource output = pitch.OpenSource(input);
        // A pitch shift keeps the duration, so all 441,000 frames are pulled.
        Pull(output, kFrames);
    }
    Finish(state);
}

void BM_VoicePitch_Zephon(benchmark::State& state) {
    for (auto _ : state) {
        LSoundSource input(new BlockSource(Material()));
        LSoundSource output = LSPVoicePitch(std::pow(2.0, kSemitones / 12.0), false).OpenSource(input);
        Pull(output, kFrames);
    }
    Finish(state);
}

void BM_Pitch_Sox(benchmark::State& state) {
    WavFile();
    // kSemitones × 100 gives the argument in cents: "400".
    for (auto _ : state) RunSox("pitch", std::to_string(int(kSemitones * 100)), true);
    Finish(state);
}

void BM_Speed_Zephon(benchmark::State& state) {
    for (auto _ : state) {
        LSoundSource input(new BlockSource(Material()));
        LSoundSource output = LSPPhaseVoc(kSpeed, true).OpenSource(input);
        // At 1.25 times speed, the ten seconds shrink to 441000 / 1.25 = 352,800 output frames.
        Pull(output, static_cast<long long>(kFrames / kSpeed));
    }
    Finish(state);
}

void BM_SpeedSplice_Zephon(benchmark::State& state) {
    for (auto _ : state) {
        LSoundSource input(new BlockSource(Material()));
        LSoundSource output = LSPSpeed(kSpeed, kSpeed, LSoundTime(), true).OpenSource(input);
        Pull(output, static_cast<long long>(kFrames / kSpeed));
    }
    Finish(state);
}

void BM_Tempo_Sox(benchmark::State& state) {
    WavFile();
    // The literal must match kSpeed for the pair to compare like with like.
    for (auto _ : state) RunSox("tempo", "1.25", false);
    Finish(state);
}

BENCHMARK(BM_Pitch_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoicePitch_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pitch_Sox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Speed_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeedSplice_Zephon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tempo_Sox)->Unit(benchmark::kMillisecond);

// Each figure is the median over repetitions.
class PitchRatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints each run as usual and records its times in m_times, keyed by function name, which is
    // how Print later finds each row.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        m_times.Add(runs, [](const Run& run) { return run.run_name.function_name; });
    }

    void Print() const {
        // Each row pairs a benchmark with its SoX peer. SoX against itself prints 1.00 as the
        // reference line.
        const std::pair<const char*, const char*> rows[] = {
            {"BM_Pitch_Zephon", "BM_Pitch_Sox"},
            {"BM_VoicePitch_Zephon", "BM_Pitch_Sox"},
            {"BM_Pitch_Sox", "BM_Pitch_Sox"},
            {"BM_Speed_Zephon", "BM_Tempo_Sox"},
            {"BM_SpeedSplice_Zephon", "BM_Tempo_Sox"},
            {"BM_Tempo_Sox", "BM_Tempo_Sox"},
        };
        std::printf("\n%-24s %14s %14s\n", "effect", "x real time", "ratio to sox");
        for (const auto& [name, peer] : rows) {
            const double ours = m_times.Seconds(name);
            const double theirs = m_times.Seconds(peer);
            // Rows without a positive time on either side are skipped, which also keeps the
            // division from meeting zero.
            if (ours <= 0.0 || theirs <= 0.0) continue;
            // "x real time" is ten seconds over the measured time, so 0.2 s prints 50.0. A ratio
            // below 1.0 is faster than SoX.
            std::printf("%-24s %14.1f %14.2f\n", name, kSeconds / ours, ours / theirs);
        }
    }

private:
    MedianTimes m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PitchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow RunSpecifiedBenchmarks, since the reporter only gathers times while runs are
    // reported.
    reporter.Print();
    // Deletes the temporary WAV before exit.
    if (!WavFile().empty()) unlink(WavFile().c_str());
    benchmark::Shutdown();
    return 0;
}
