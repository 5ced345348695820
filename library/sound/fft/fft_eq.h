#pragma once
// The FFT equalizer filter: any magnitude response, given as a gain curve of
// 2049 values from 0 Hz to half the sample rate, played as a linear-phase FIR
// filter of 4095 taps (frequency sampling, no window) on every channel.
// Entry j is 100 times the amplitude gain wanted at bin j: 100 leaves the bin
// as it is, 0 removes it.
//
// The source reads 2047 frames ahead, so that the filter, centred on tap
// 2047, adds no delay: its first frames see silence before the upstream's
// start. Since the source holds each block of 8192 frames with its history
// before it delivers any of it, each channel's filter (LFiltFFT) runs over
// the whole block at once when the block comes in, in one transform of
// 16384 points, and reads deliver the filtered frames.

#include <memory>

#include "library/sound/fft/filt_fft.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPEq : public LSoundProcess {
public:
    static constexpr int kCurveSize = 2049;

    // The curve starts flat (100 everywhere); builders fill all of it.
    LSPEq();
    ~LSPEq() override;

    double* GetCurve() { return m_curve; }
    const double* GetCurve() const { return m_curve; }

    // The source copies the filter it needs: this process may go afterwards.
    LSoundSource OpenSource(LSoundSource& input) override;

private:
    double m_curve[kCurveSize];
};

class LSRCEq : public LSoundProcessBase {
public:
    static constexpr int kTaps = 4095;
    static constexpr int kCentreTap = 2047;
    // The input buffer: 4095 frames of history, then a block of 8192.
    static constexpr long long kHistoryFrames = 4095;
    static constexpr long long kBlockFrames = 8192;
    static constexpr long long kBufferFrames = kHistoryFrames + kBlockFrames;
    // Frames the upstream stands ahead of this source's output.
    static constexpr long long kReadAhead = 10240;

    // Designs the filter from the curve, makes one filter per channel, reads
    // the upstream's first 10240 frames and primes the filters. A curve that
    // can raise any bin above its level declares the unbounded peak.
    LSRCEq(const LSoundSource& input, const LSPEq& eq);
    ~LSRCEq() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    // The next frame read is the filtered upstream frame sought.
    void Seek(long long frame) override;

    const LFiltFFT& GetFilter(unsigned char channel) const { return m_filters[channel]; }

    // The largest gain a curve entry can ask for: +127 dB, the top of the
    // library's levels, so that the output stays finite.
    static constexpr double kMaxCurveEntry = 223872113.85683382;  // 100 * 10^(127/20)

    // The 4095 taps of a curve of 2049 entries: its real impulse response
    // turned so that time 0 falls on tap 2047.
    static void DesignFilter(const double* curve, double* taps);
    // An entry as the design takes it: no number counts as 0, and magnitudes
    // beyond +127 dB are held there.
    static double CurveEntry(double entry);

private:
    // Reads frames from the upstream into the buffer, at most 8192 per pull.
    void ReadUpstream(float* target, long long frames);
    // Fills the buffer: `silent` frames of silence, the upstream's frames up
    // to the end of the history, then a block, and filters the block.
    void Fill(long long silent);
    // Filters the block in the buffer into the filtered frames.
    void FilterBlock();

    std::unique_ptr<float[]> m_buffer;
    // The block's filtered frames, interleaved.
    std::unique_ptr<float[]> m_filtered;
    long long m_position = 0;
    std::unique_ptr<LFiltFFT[]> m_filters;
};
