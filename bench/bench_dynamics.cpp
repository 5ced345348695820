// The dynamics effects and the fixed composites beside SoX's nearest
// effects, each on the same 60 s of stereo noise at 44.1 kHz in the same
// run: the compressor and the graphic compressor (RMS and peak presets)
// beside compand, the noise gate beside compand shaped as a gate, the
// multi-band noise gating beside a four-band mcompand shaped as gates at the
// same crossovers, the distortion beside overdrive, the phaser beside
// phaser, the telephone beside a band-pass FIR (sinc) of as many taps as its
// FFT filter, the AM radio beside a one-pole high-pass. At the end each
// figure is printed in times real time and as our time / SoX's time (below
// 1.0: ours is faster).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/sound/dynamics/compressor.h"
#include "library/sound/dynamics/distortion.h"
#include "library/sound/dynamics/graphic_compressor.h"
#include "library/sound/dynamics/multi_band_noise_gating.h"
#include "library/sound/dynamics/noise_gate.h"
#include "library/sound/modulation/am_radio.h"
#include "library/sound/modulation/phaser.h"
#include "library/sound/modulation/telephone.h"
#include "sox_file_bench.h"

namespace {

using namespace sox_file_bench;

struct Pair {
    const char* name;
    std::function<LSoundProcess*()> ours;
    const char* soxEffect;
    std::vector<std::string> soxArguments;
};

const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = {
        {"Compressor",
         [] {
             return new LSPDRCSimple(LdB<signed char>(-10), 1.0, LSoundTime(100), LSoundTime(500),
                                     LdB<signed char>(4));
         },
         "compand",
         {"0.1,0.5", "6:-70,-60,-20", "-5", "-90", "0.02"}},
        {"NoiseGate", [] { return new LSPNoiseGate(LdB<signed char>(-30), 200, 100, 10, LdB<signed char>(-127)); },
         "compand",
         {"0.01,0.1", "-inf,-50.1,-inf,-50,-50", "0", "-90", "0"}},
        {"GraphicRMS",
         [] {
             auto* compressor = new LSPDRCPointLine();
             compressor->SetPreset(1);
             return compressor;
         },
         "compand",
         {"0.001,0.5", "6:-70,-60,-20,-20,0,-13", "0", "-90", "0"}},
        {"GraphicPeak",
         [] {
             auto* compressor = new LSPDRCPointLine();
             compressor->SetPreset(2);
             return compressor;
         },
         "compand",
         {"0.2,0.5", "6:-70,-60,-20,-20,0,-10", "0", "-90", "0"}},
        {"MultiBandGate", [] { return new LSPMultiBandNoiseGating(LdB<signed char>(-20)); }, "mcompand",
         {"0.005,0.1 -inf,-50.1,-inf,-50,-50", "400", "0.005,0.1 -inf,-50.1,-inf,-50,-50", "1100",
          "0.005,0.1 -inf,-50.1,-inf,-50,-50", "2600", "0.005,0.1 -inf,-50.1,-inf,-50,-50"}},
        {"Distortion", [] { return new LSPDistortion(0.5, LdB<signed char>(-8), 100); }, "overdrive", {"20", "20"}},
        {"Phaser", [] { return new LSPPhaser(5, 100); }, "phaser", {"0.8", "0.74", "5", "0.4", "0.5", "-s"}},
        {"Telephone", [] { return new LSPTelephone(); }, "sinc", {"-n", "4095", "300-3600"}},
        {"AMRadio", [] { return new LSPAMRadio(); }, "highpass", {"-1", "100"}},
    };
    return pairs;
}

void RunOurs(benchmark::State& state, const Pair& pair) {
    std::unique_ptr<LSoundProcess> process(pair.ours());
    LSoundSource input(new FileSource());
    LSoundSource output = process->OpenSource(input);
    PullFile(state, output);
}

void RunSox(benchmark::State& state, const Pair& pair) {
    SoxChain chain(pair.soxEffect, {pair.soxArguments});
    RunSoxFile(state, chain);
}

// Prints the runs as usual and keeps each one's frames per second.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end()) m_framesPerSecond[run.benchmark_name()] = items->second.value;
        }
    }

    void PrintRatios() const {
        std::printf("\n%-10s %-10s %14s %14s %18s\n", "effect", "SoX", "ours (x real)", "SoX (x real)",
                    "ours time / SoX's");
        for (const Pair& pair : Pairs()) {
            const auto ours = m_framesPerSecond.find(std::string("Zephon/") + pair.name);
            const auto peer = m_framesPerSecond.find(std::string("Sox/") + pair.name);
            if (ours == m_framesPerSecond.end() || peer == m_framesPerSecond.end()) continue;
            std::printf("%-10s %-10s %14.1f %14.1f %18.2f\n", pair.name, pair.soxEffect, ours->second / kRate,
                        peer->second / kRate, peer->second / ours->second);
        }
    }

private:
    std::map<std::string, double> m_framesPerSecond;
};

}  // namespace

int main(int argc, char** argv) {
    for (const Pair& pair : Pairs()) {
        benchmark::RegisterBenchmark((std::string("Zephon/") + pair.name).c_str(),
                                     [&pair](benchmark::State& state) { RunOurs(state, pair); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Sox/") + pair.name).c_str(),
                                     [&pair](benchmark::State& state) { RunSox(state, pair); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
