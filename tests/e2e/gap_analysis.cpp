/*
 * Finds the silent stretches in a recording and places them on the steady clock, then sorts the
 * output's silences by cause. FindSilences keeps one open run while it scans the frames.
 * ClassifyGaps first tests each output gap against input silences, widened by the settle time, and
 * then against device switches. A gap that both of them explain is counted only as a pause.
 */
#include "tests/e2e/gap_analysis.h"

#include <algorithm>
#include <cmath>

namespace e2e {

std::vector<Span> FindSilences(const std::vector<float>& stereo, double startSeconds, double minMs, float quiet,
                               int rate) {
    std::vector<Span> silences;
    const size_t frames = stereo.size() / 2;
    // The shortest run in frames, rounded up: for minMs 20 at 44100 Hz this is ceil(882.0) = 882,
    // so a run of 881 frames is dropped.
    const size_t shortest = size_t(std::ceil(minMs * rate / 1000.0));
    size_t runStart = 0;
    bool inRun = false;
    auto close = [&](size_t end) {
        if (inRun && end - runStart >= shortest) {
            silences.push_back({startSeconds + double(runStart) / rate, startSeconds + double(end) / rate});
        }
        inRun = false;
    };
    for (size_t frame = 0; frame < frames; ++frame) {
        // A frame is silent only when both channels lie below quiet.
        const bool silent = std::fabs(stereo[2 * frame]) < quiet && std::fabs(stereo[2 * frame + 1]) < quiet;
        if (silent && !inRun) {
            runStart = frame;
            inRun = true;
        } else if (!silent) {
            close(frame);
        }
    }
    // Closes a run still open at the end, so trailing silence counts when it is long enough.
    close(frames);
    return silences;
}

GapReport ClassifyGaps(const std::vector<Span>& output, const std::vector<Span>& input,
                       const std::vector<Span>& switches, double settleSeconds) {
    GapReport report;
    auto overlaps = [](const Span& a, const Span& b) { return a.start < b.end && b.start < a.end; };
    for (const Span& gap : output) {
        const double ms = (gap.end - gap.start) * 1000.0;
        ++report.gaps;
        report.longestGapMs = std::max(report.longestGapMs, ms);
        // The gap is stretched back by settleSeconds, so an input pause that ended up to that long
        // before the gap still overlaps it.
        const Span before{gap.start - settleSeconds, gap.end};
        if (std::any_of(input.begin(), input.end(), [&](const Span& pause) { return overlaps(pause, before); })) {
            ++report.pauses;
        } else if (std::any_of(switches.begin(), switches.end(), [&](const Span& s) { return overlaps(s, gap); })) {
            ++report.switches;
        } else {
            ++report.dropouts;
            report.longestDropoutMs = std::max(report.longestDropoutMs, ms);
            report.dropoutSpans.push_back(gap);
        }
    }
    return report;
}

}  // namespace e2e
