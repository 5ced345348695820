#pragma once
// What a recording of tone bursts shows: where each burst begins and ends,
// its level and its frequency. Every figure that a test checks is a median
// over the bursts, so one burst disturbed by scheduling does not decide.

#include <cstddef>
#include <vector>

namespace e2e {

// Louder than this counts as the tone (for tones at -12 dBFS and more).
inline constexpr float kLoud = 0.04f;

struct Burst {
    size_t start = 0;  // first loud frame
    size_t end = 0;    // last loud frame
    double amplitude = 0;
    double frequency = 0;
};

// The bursts of the left channel of interleaved stereo: runs of samples above
// the threshold, separated by at least 100 ms of quiet. Amplitude (median
// peak of 10 ms windows) and frequency (median period between upward zero
// crossings) are measured inside each burst, 30 ms in from both ends, for
// bursts long enough.
std::vector<Burst> FindBursts(const std::vector<float>& stereo, float threshold, int rate = 44100);

double Median(std::vector<double> values);
double MedianAmplitude(const std::vector<Burst>& bursts);
double MedianFrequency(const std::vector<Burst>& bursts);
// The bursts of `from` and `to` paired from the last back (`to` starting
// toLaterMs after `from`): the median of the delays from a burst of `from` to
// its pair, in ms; -1000 when there is no pair.
double MedianDelayMs(const std::vector<Burst>& from, const std::vector<Burst>& to, double toLaterMs,
                     int rate = 44100);

}  // namespace e2e
