#include "tests/e2e/tone_analysis.h"

#include <algorithm>
#include <cmath>

namespace e2e {

double Median(std::vector<double> values);

namespace {

// Level and pitch by medians inside the burst, so a short gap (a dropout of
// the output) moves neither: the amplitude is the median of the peaks of
// 10 ms windows, the frequency the rate over the median period between
// upward zero crossings.
void Measure(const std::vector<float>& stereo, Burst& burst, int rate) {
    const size_t margin = size_t(rate) * 30 / 1000;
    if (burst.end < burst.start + 3 * margin) return;
    const size_t from = burst.start + margin;
    const size_t to = burst.end - margin;
    const size_t window = size_t(rate) / 100;
    std::vector<double> peaks;
    for (size_t start = from; start + window <= to; start += window) {
        double peak = 0;
        for (size_t frame = start; frame < start + window; ++frame) peak = std::max(peak, std::fabs(double(stereo[2 * frame])));
        peaks.push_back(peak);
    }
    std::vector<double> periods;
    double last = -1;
    for (size_t frame = from; frame < to; ++frame) {
        const double before = stereo[2 * (frame - 1)];
        const double now = stereo[2 * frame];
        if (!(before < 0 && now >= 0)) continue;
        // The crossing between the two frames, by straight line.
        const double at = double(frame - 1) + (-before) / (now - before);
        if (last >= 0) periods.push_back(at - last);
        last = at;
    }
    burst.amplitude = Median(peaks);
    const double period = Median(periods);
    burst.frequency = period > 0 ? double(rate) / period : 0;
}

}  // namespace

std::vector<Burst> FindBursts(const std::vector<float>& stereo, float threshold, int rate) {
    std::vector<Burst> bursts;
    const size_t frames = stereo.size() / 2;
    const size_t quiet = size_t(rate) / 10;
    for (size_t frame = 0; frame < frames; ++frame) {
        if (std::fabs(stereo[2 * frame]) <= threshold) continue;
        if (bursts.empty() || frame - bursts.back().end > quiet) {
            bursts.push_back({frame, frame});
        } else {
            bursts.back().end = frame;
        }
    }
    for (Burst& burst : bursts) Measure(stereo, burst, rate);
    // A burst cut off by the start or end of the recording is left out.
    bursts.erase(std::remove_if(bursts.begin(), bursts.end(), [](const Burst& b) { return b.amplitude == 0; }),
                 bursts.end());
    return bursts;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MedianAmplitude(const std::vector<Burst>& bursts) {
    std::vector<double> values;
    for (const Burst& burst : bursts) values.push_back(burst.amplitude);
    return Median(values);
}

double MedianFrequency(const std::vector<Burst>& bursts) {
    std::vector<double> values;
    for (const Burst& burst : bursts) values.push_back(burst.frequency);
    return Median(values);
}

double MedianDelayMs(const std::vector<Burst>& from, const std::vector<Burst>& to, double toLaterMs, int rate) {
    // Paired from the last burst back: the start of a stream may be cut,
    // its end never is.
    std::vector<double> delays;
    const size_t pairs = std::min(from.size(), to.size());
    for (size_t k = 0; k < pairs; ++k) {
        const Burst& source = from[from.size() - 1 - k];
        const Burst& target = to[to.size() - 1 - k];
        delays.push_back((double(target.start) - double(source.start)) * 1000.0 / rate + toLaterMs);
    }
    return delays.empty() ? -1000 : Median(delays);
}

}  // namespace e2e
