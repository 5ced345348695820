// The delay and modulation effects beside SoX's nearest effects, each on
// the same 60 s of stereo noise at 44.1 kHz in the same run: reverb beside
// reverb, echo and the multi-tap delay beside echo, chorus beside a
// two-voice chorus, flanger beside flanger, tremolo beside tremolo. SoX has
// no vibrato and no wah-wah: the vibrato stands beside a flanger swept at
// the vibrato's rate and depth with no dry sound (the same swept,
// interpolated delay line), the wah-wah beside a fixed band-pass. At the end
// each figure is printed in times real time and as our time / SoX's time
// (below 1.0: ours is faster).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/sound/delay/delay.h"
#include "library/sound/delay/echo.h"
#include "library/sound/delay/reverb.h"
#include "library/sound/modulation/chorus.h"
#include "library/sound/modulation/flanger.h"
#include "library/sound/modulation/tremolo.h"
#include "library/sound/modulation/vibrato.h"
#include "library/sound/modulation/wahwah.h"
#include "sox_file_bench.h"

namespace {

using namespace sox_file_bench;

const std::vector<EffectPair>& Pairs() {
    static const std::vector<EffectPair> pairs = {
        {"Reverb", [] { return new LSPReverb3(100, 20, LdB<signed char>(0), LdB<signed char>(0)); }, "reverb", {}},
        {"Echo", [] { return new LSPEcho(50, LSoundTime(1000)); }, "echo", {"1", "1", "1000", "0.5"}},
        {"Delay",
         [] { return new LSPDelay(20, 3, LSoundTime(800)); },
         "echo",
         {"1", "1", "800", "0.2", "1600", "0.04", "2400", "0.008"}},
        {"Chorus",
         [] { return new LSPChorus(40, 0.5, 5, 70); },
         "chorus",
         {"1", "1", "40", "0.7", "0.375", "2", "-s", "40", "0.35", "0.625", "2", "-s"}},
        {"Flanger",
         [] { return new LSPFlanger(5, 0.5, 70, 60); },
         "flanger",
         {"1.5", "7", "0", "60", "0.5", "sine", "25", "lin"}},
        {"Tremolo", [] { return new LSPTremolo(5, 50); }, "tremolo", {"5", "50"}},
        {"Vibrato",
         [] { return new LSPVibrato(10, 0.19); },
         "flanger",
         {"0", "0.6", "0", "100", "10", "sine", "0", "lin"}},
        {"Wahwah", [] { return new LSPWahwah(80, 100, 500, 5); }, "bandpass", {"500", "2q"}},
    };
    return pairs;
}

}  // namespace

int main(int argc, char** argv) { return RunEffectPairs(argc, argv, Pairs()); }
