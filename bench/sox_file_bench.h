#pragma once
// What the effect benchmarks share: the same 60 s of stereo noise at
// 44.1 kHz for our effects and for SoX's, pulled a block at a time as the
// player pulls, and SoX effects run directly through their flow functions.

#include <benchmark/benchmark.h>
#include <sox.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <functional>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_file_source.h"
#include "ratio_reporter.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_source.h"

namespace sox_file_bench {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// 60 s of stereo material.
constexpr long long kFileFrames = 60LL * kRate;
// Frames per pull, as the player pulls.
constexpr long long kBlockFrames = 4096;

// The same 60 s of stereo noise for both sides, at a quarter of full scale.
inline const std::vector<float>& FileSamples() {
    static const std::vector<float> samples = [] {
        std::mt19937 generator(4242);
        std::uniform_real_distribution<float> value(-0.25f, 0.25f);
        std::vector<float> out(size_t(kFileFrames) * kChannels);
        for (float& v : out) v = value(generator);
        return out;
    }();
    return samples;
}

// Plays the file from the start; seeking back to 0 starts it again.
class FileSource : public BenchFileSource {
public:
    FileSource() : BenchFileSource(FileSamples(), kRate, kChannels) {}
};

// Pulls the whole file through the source.
inline void PullFile(benchmark::State& state, LSoundSource& source) {
    std::vector<float> out(size_t(kBlockFrames) * kChannels);
    for (auto _ : state) {
        source.Seek(0);
        for (long long done = 0; done < kFileFrames; done += kBlockFrames) {
            source.Read(out.data(), std::min(kBlockFrames, kFileFrames - done));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFileFrames);
}

// A chain of SoX effects, each stage the named effect with its arguments.
// Like SoX's own effects chain, an effect that handles several channels
// runs once over the interleaved block; any other runs once per channel on
// that channel's samples, the block split into channels and joined again.
class SoxChain {
public:
    SoxChain(const char* name, const std::vector<std::vector<std::string>>& stages) {
        static const bool started = [] {
            const bool ok = sox_init() == SOX_SUCCESS;
            // Errors only: the effects warn of possible clipping.
            sox_get_globals()->verbosity = 1;
            return ok;
        }();
        (void)started;
        const sox_effect_handler_t* handler = sox_find_effect(name);
        m_multichannel = (handler->flags & SOX_EFF_MCHAN) != 0;
        const int instances = m_multichannel ? 1 : kChannels;
        const unsigned channels = m_multichannel ? kChannels : 1;
        m_effects.resize(size_t(instances));
        for (int c = 0; c < instances; ++c) {
            for (std::vector<std::string> arguments : stages) {
                sox_effect_t* effect = sox_create_effect(handler);
                std::vector<char*> argv;
                for (std::string& argument : arguments) argv.push_back(argument.data());
                sox_effect_options(effect, int(argv.size()), argv.data());
                effect->in_signal = sox_signalinfo_t{double(kRate), channels, 32, SOX_UNKNOWN_LEN, nullptr};
                effect->out_signal = effect->in_signal;
                effect->handler.start(effect);
                m_effects[size_t(c)].push_back(effect);
            }
        }
    }
    ~SoxChain() {
        for (std::vector<sox_effect_t*>& channel : m_effects) {
            for (sox_effect_t* effect : channel) {
                effect->handler.stop(effect);
                effect->handler.kill(effect);
                free(effect);
            }
        }
    }
    SoxChain(const SoxChain&) = delete;
    SoxChain& operator=(const SoxChain&) = delete;

    // Runs the frames of an interleaved block through every stage, in place.
    void Flow(sox_sample_t* block, size_t frames) {
        if (m_multichannel) {
            m_in.assign(block, block + frames * kChannels);
            m_out.resize(m_in.size());
            RunStages(m_effects[0], m_in.size());
            std::copy(m_in.begin(), m_in.end(), block);
            return;
        }
        m_in.resize(frames);
        m_out.resize(frames);
        for (int c = 0; c < kChannels; ++c) {
            for (size_t i = 0; i < frames; ++i) m_in[i] = block[i * kChannels + size_t(c)];
            RunStages(m_effects[size_t(c)], frames);
            for (size_t i = 0; i < frames; ++i) block[i * kChannels + size_t(c)] = m_in[i];
        }
    }

private:
    // Each stage from m_in into m_out, then the two swapped: the result ends in m_in.
    void RunStages(const std::vector<sox_effect_t*>& stages, size_t samples) {
        for (sox_effect_t* effect : stages) {
            size_t consumed = samples;
            size_t produced = samples;
            effect->handler.flow(effect, m_in.data(), m_out.data(), &consumed, &produced);
            std::swap(m_in, m_out);
        }
    }

    bool m_multichannel = false;
    std::vector<std::vector<sox_effect_t*>> m_effects;
    std::vector<sox_sample_t> m_in, m_out;
};

// The file as SoX's 32-bit samples.
inline const std::vector<sox_sample_t>& SoxFile() {
    static const std::vector<sox_sample_t> file = [] {
        const std::vector<float>& samples = FileSamples();
        std::vector<sox_sample_t> out(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) out[i] = sox_sample_t(double(samples[i]) * SOX_SAMPLE_MAX);
        return out;
    }();
    return file;
}

// Pulls the whole file through the chain, a block at a time, as ours is read.
inline void RunSoxFile(benchmark::State& state, SoxChain& chain) {
    const std::vector<sox_sample_t>& file = SoxFile();
    std::vector<sox_sample_t> block(size_t(kBlockFrames) * kChannels);
    for (auto _ : state) {
        for (long long done = 0; done < kFileFrames; done += kBlockFrames) {
            const long long frames = std::min(kBlockFrames, kFileFrames - done);
            memcpy(block.data(), file.data() + done * kChannels, size_t(frames * kChannels) * sizeof(sox_sample_t));
            chain.Flow(block.data(), size_t(frames));
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFileFrames);
}

// One of our effects beside SoX's nearest, on the same file.
struct EffectPair {
    const char* name;
    std::function<LSoundProcess*()> ours;
    const char* soxEffect;
    std::vector<std::string> soxArguments;
};

// Prints the runs as usual, keeps each one's time per iteration and at the
// end prints each pair (the median over repetitions) in times real time and
// as our time / SoX's.
class EffectRatioReporter : public benchmark::ConsoleReporter {
public:
    explicit EffectRatioReporter(const std::vector<EffectPair>& pairs) : m_pairs(pairs) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        m_times.Add(runs, [](const Run& run) { return run.run_name.function_name; });
    }

    void PrintRatios() const {
        std::printf("\n%-14s %-10s %14s %14s %18s\n", "effect", "SoX", "ours (x real)", "SoX (x real)",
                    "ours time / SoX's");
        const double fileSeconds = double(kFileFrames) / kRate;
        for (const EffectPair& pair : m_pairs) {
            const double ours = m_times.Seconds(std::string("Zephon/") + pair.name);
            const double peer = m_times.Seconds(std::string("Sox/") + pair.name);
            if (ours <= 0.0 || peer <= 0.0) continue;
            std::printf("%-14s %-10s %14.1f %14.1f %18.2f\n", pair.name, pair.soxEffect, fileSeconds / ours,
                        fileSeconds / peer, ours / peer);
        }
    }

private:
    const std::vector<EffectPair>& m_pairs;
    MedianTimes m_times;
};

// Registers and runs every pair, then prints the ratios; the body of main.
inline int RunEffectPairs(int argc, char** argv, const std::vector<EffectPair>& pairs) {
    for (const EffectPair& pair : pairs) {
        benchmark::RegisterBenchmark((std::string("Zephon/") + pair.name).c_str(), [&pair](benchmark::State& state) {
            std::unique_ptr<LSoundProcess> process(pair.ours());
            LSoundSource input(new FileSource());
            LSoundSource output = process->OpenSource(input);
            PullFile(state, output);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Sox/") + pair.name).c_str(), [&pair](benchmark::State& state) {
            SoxChain chain(pair.soxEffect, {pair.soxArguments});
            RunSoxFile(state, chain);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    EffectRatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace sox_file_bench
