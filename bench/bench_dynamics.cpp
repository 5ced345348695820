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

const std::vector<EffectPair>& Pairs() {
    static const std::vector<EffectPair> pairs = {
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

}  // namespace

int main(int argc, char** argv) { return RunEffectPairs(argc, argv, Pairs()); }
