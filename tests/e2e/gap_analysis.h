#pragma once
// Gaps in what the speakers played, told apart by their cause. The input (the
// virtual device's monitor) carries programme material over a quiet noise
// bed, so it is silent only while the feeder pauses; a silence of the output
// is explained by such a pause just before or during it, or by a switch of
// the output device, and is a dropout otherwise.

#include <vector>

namespace e2e {

// A stretch of time on the steady clock, in seconds.
struct Span {
    double start = 0;
    double end = 0;
};

// The runs of interleaved stereo whose every sample lies below quiet, at
// least minMs long; the recording's first frame was taken at startSeconds.
std::vector<Span> FindSilences(const std::vector<float>& stereo, double startSeconds, double minMs,
                               float quiet = 1e-4f, int rate = 44100);

struct GapReport {
    int gaps = 0;          // silences of the output longer than 20 ms
    int pauses = 0;        // ... after or during a silence of the input
    int switches = 0;      // ... during a switch of the output device
    int dropouts = 0;      // the rest
    double longestGapMs = 0;
    double longestDropoutMs = 0;
    std::vector<Span> dropoutSpans;
};

// Output silences are the gaps; a gap is explained by an input silence that
// ends no more than `settleSeconds` before it begins (the path takes that
// long to play again), or by a switch it overlaps.
GapReport ClassifyGaps(const std::vector<Span>& output, const std::vector<Span>& input,
                       const std::vector<Span>& switches, double settleSeconds = 1.0);

}  // namespace e2e
