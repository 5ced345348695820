// The effect chain over a 60 s stereo file, pulled in the player's blocks of
// a thirtieth of a second on one thread: the default chain (what a new user
// starts with: the flat built-in equalizer alone) and a heavy chain (every
// effect the program has, all on, the equalizer with ten bands). Each figure
// is printed as times real time (x_realtime: seconds of audio per second of
// work); the target for the default chain is 100 or more.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_file_source.h"
#include "app/engine/background_loop.h"
#include "app/engine/bass_boost.h"
#include "app/engine/chain_data.h"
#include "app/engine/live_karaoke.h"
#include "app/engine/mask.h"
#include "app/engine/noise_generator.h"
#include "library/sound/sound_process_factory.h"
#include "library/system/files/file.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr long long kFileFrames = 60LL * kRate;
constexpr long long kBlockFrames = kRate / 30;

// Music-like material: a few tones and some noise, within full scale.
const std::vector<float>& FileSamples() {
    static const std::vector<float> samples = [] {
        std::mt19937 generator(777);
        std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
        std::vector<float> out(size_t(kFileFrames) * kChannels);
        for (long long i = 0; i < kFileFrames; ++i) {
            const double t = double(i) / kRate;
            const double tones = 0.2 * std::sin(2 * M_PI * 55 * t) + 0.1 * std::sin(2 * M_PI * 440 * t) +
                                 0.05 * std::sin(2 * M_PI * 3520 * t);
            out[size_t(i) * 2] = float(tones) + noise(generator);
            out[size_t(i) * 2 + 1] = float(tones * 0.8) + noise(generator);
        }
        return out;
    }();
    return samples;
}

// Opens the chain afresh for each pass, as the engine does after an edit,
// and pulls the whole file through it.
void PullFile(benchmark::State& state, ZPNChainData& chain) {
    std::vector<float> out(size_t(kBlockFrames) * 8);
    for (auto _ : state) {
        LSoundSource input(new BenchFileSource(FileSamples(), kRate, kChannels));
        LSoundSource output = chain.OpenSource(input);
        for (long long done = 0; done < kFileFrames; done += kBlockFrames) {
            output.Read(out.data(), std::min(kBlockFrames, kFileFrames - done));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * double(kFileFrames) / kRate, benchmark::Counter::kIsRate);
}

void BM_DefaultChain(benchmark::State& state) {
    ZPNChainData chain;
    PullFile(state, chain);
}

// The masking sounds from the build, in a data folder of the benchmark's own.
void InstallMaskingSounds() {
    static const bool installed = [] {
        char pattern[] = "/tmp/zephon-bench-XXXXXX";
        const char* home = mkdtemp(pattern);
        if (home == nullptr) return false;
        setenv("XDG_DATA_HOME", home, 1);
        char folder[kLPathSize];
        LFile::GetInstallFilesProgramFolder(folder);
        const std::string resources = std::string(ZEPHON_BINARY_DIR) + "/Zephon.app/Contents/Resources/";
        std::error_code ignored;
        for (const char* name : {"voice.wav", "vocal.wav"}) {
            std::filesystem::copy_file(resources + name, std::string(folder) + "/" + name, ignored);
        }
        return true;
    }();
    (void)installed;
}

void BM_HeavyChain(benchmark::State& state) {
    InstallMaskingSounds();
    ZPNChainData chain;
    size_t count = 0;
    const LSoundProcessFactoryEntry* table = LGetSoundProcessFactory(count);
    for (size_t i = 0; i < count; ++i) {
        if (table[i].make != nullptr) chain.GetEffects().AddBottom(table[i].make());
    }
    chain.GetEffects().AddBottom(new ZPNSPBassBoost(LdB<signed char>(9)));
    auto* mask = new ZPNSPMask(LdB<signed char>(-8), LdB<signed char>(-8));
    mask->SetVocalEnable(true);
    chain.GetEffects().AddBottom(mask);
    auto* loop = new ZPNSPBackgroundLoop(LdB<signed char>(-8));
    char folder[kLPathSize];
    LFile::GetInstallFilesProgramFolder(folder);
    loop->SetBackgroundFilePath((std::string(folder) + "/vocal.wav").c_str());
    chain.GetEffects().AddBottom(loop);
    chain.GetEffects().AddBottom(new ZPNSPNoiseGenerator(LdB<signed char>(-8), kZPNNoiseBrown));
    chain.GetEffects().AddBottom(new ZPNSPLiveKaraoke(1));
    LPointList& points = chain.GetPointList();
    points.SetParametricMode(true);
    points.SetNumberOfBands(10);
    for (int i = 0; i < 10; ++i) points.GetBand(i) = {int(20.0 * std::pow(2.0, i + 0.5)), i % 2 ? -4 : 6, 2.0f};
    state.SetLabel(std::to_string(chain.GetEffects().GetSize()) + " effects");
    PullFile(state, chain);
}

}  // namespace

BENCHMARK(BM_DefaultChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeavyChain)->Unit(benchmark::kMillisecond);
