/*
 * Turns a gain curve into a symmetric 4095-tap impulse response and streams every channel of an
 * upstream source through it, 8192 frames at a time. The constructor designs the taps once and
 * passes them to one LFiltFFT per channel. m_buffer holds 4095 frames of history followed by the
 * next block. FilterBlock writes that block's output to m_filtered, and Read hands it out from
 * m_position until the block is spent and the buffer slides. Fill, used by the constructor and by
 * Seek, rebuilds the whole buffer so that the centre tap lines up with the frame read next.
 */
#include "library/sound/fft/fft_eq.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "library/sound/fft/fft.h"
#include "library/sound/sample_buffer.h"

LSPEq::LSPEq() {
    for (double& entry : m_curve) entry = 100.0;
}

LSPEq::~LSPEq() = default;

LSoundSource LSPEq::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCEq(input, *this));
}

double LSRCEq::CurveEntry(double entry) {
    // Only NaN differs from itself, so a NaN entry becomes 0 before the clamp.
    if (entry != entry) return 0.0;
    return std::clamp(entry, -kMaxCurveEntry, kMaxCurveEntry);
}

void LSRCEq::DesignFilter(const double* curve, double* taps) {
    const int n = 4096;
    const LFFT fft(12);
    std::vector<double> real(n), imaginary(n, 0.0);
    // A real, even spectrum: bin i and bin 4096 - i alike. Curve entry 2048
    // is not used; bin 2048 takes entry 2047.
    real[0] = CurveEntry(curve[0]);
    for (int i = 1; i < 2048; ++i) real[size_t(i)] = real[size_t(n - i)] = CurveEntry(curve[i]);
    real[2048] = CurveEntry(curve[2047]);
    fft.DoInverseFFT(real.data(), imaginary.data());
    // The inverse transform is unscaled, so dividing by 4096 and by 100 makes entry 100 unity
    // gain. Tap j reads time j - 2047 modulo 4096: tap 2047 reads index 0, tap 0 reads 2049 (time
    // -2047) and tap 4094 reads 2047.
    for (int j = 0; j < kTaps; ++j) taps[j] = real[size_t((2049 + j) % n)] / 100.0 / 4096.0;
}

LSRCEq::LSRCEq(const LSoundSource& input, const LSPEq& eq) : LSoundProcessBase(input) {
    const double* curve = eq.GetCurve();
    for (int i = 0; i < LSPEq::kCurveSize; ++i) {
        if (CurveEntry(curve[i]) > 100.0) {
            SetPeak(kLSoundPeakUnbounded);
            break;
        }
    }
    std::vector<double> taps(kTaps);
    DesignFilter(curve, taps.data());
    const unsigned char channels = GetChannels();
    m_filters = std::make_unique<LFiltFFT[]>(channels);
    for (unsigned char c = 0; c < channels; ++c) {
        m_filters[c].SetOrder(kTaps - 1);
        m_filters[c].SetWholeBlockSize(kBlockFrames);
        m_filters[c].SetCoeff(taps.data(), kTaps - 1);
    }
    m_buffer = std::make_unique<float[]>(size_t(kBufferFrames) * channels);
    m_filtered = std::make_unique<float[]>(size_t(kBlockFrames) * channels);
    // Silence before the upstream's start, so that the centre tap meets its
    // frame 0 first.
    Fill(kCentreTap);
}

LSRCEq::~LSRCEq() = default;

void LSRCEq::ReadUpstream(float* target, long long frames) {
    const unsigned char channels = GetChannels();
    while (frames > 0) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames);
        m_input.Read(target, n);
        target += n * channels;
        frames -= n;
    }
}

void LSRCEq::Fill(long long silent) {
    const unsigned char channels = GetChannels();
    float* data = m_buffer.get();
    ClearAudioBuffer(data, silent, channels);
    // With silent 2047, as in the constructor, this reads 2048 history frames and then 8192 block
    // frames, 10240 in all, which is kReadAhead.
    ReadUpstream(data + silent * channels, kHistoryFrames - silent);
    ReadUpstream(data + kHistoryFrames * channels, kBlockFrames);
    FilterBlock();
    m_position = 0;
}

void LSRCEq::FilterBlock() {
    // Block frame p is the filter's output at buffer frame p + 4094, whose
    // 4094 frames of history start at buffer frame p.
    const unsigned char channels = GetChannels();
    const float* in = m_buffer.get() + (kTaps - 1) * channels;
    for (unsigned char c = 0; c < channels; ++c) {
        m_filters[c].FilterWholeBlock(m_filtered.get() + c, in + c, kBlockFrames, channels);
    }
}

void LSRCEq::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    const unsigned char channels = GetChannels();
    float* data = m_buffer.get();
    while (frames > 0) {
        long long available = kBlockFrames - m_position;
        if (available <= 0) {
            // The last 4095 frames of the spent buffer become the new history, so the taps reach
            // back across the block boundary.
            memmove(data, data + kBlockFrames * channels, size_t(kHistoryFrames) * channels * sizeof(float));
            ReadUpstream(data + kHistoryFrames * channels, kBlockFrames);
            FilterBlock();
            m_position = 0;
            available = kBlockFrames;
        }
        const long long n = available < frames ? available : frames;
        memcpy(buffer, m_filtered.get() + m_position * channels, size_t(n) * channels * sizeof(float));
        buffer += n * channels;
        m_position += n;
        frames -= n;
    }
}

long long LSRCEq::GetPositionSample() const {
    // The upstream stands kReadAhead frames past the start of the current block, so subtracting
    // that and adding m_position gives the frame the next read returns.
    return m_input.GetPositionSample() + m_position - kReadAhead;
}

void LSRCEq::Seek(long long frame) {
    if (frame < 0) frame = 0;
    // Near the start the frames before the upstream's first are silence, as
    // after construction, rather than a seek to a negative frame.
    const long long start = frame - kCentreTap;
    // Example: frame 100 gives start -1947, so the upstream goes to 0 behind 1947 silent frames,
    // and upstream frame 100 falls under the centre tap; frame 5000 seeks the upstream to 2953
    // with no silence.
    const long long silent = start < 0 ? -start : 0;
    m_input.Seek(start + silent);
    Fill(silent);
}
