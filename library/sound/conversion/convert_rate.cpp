/*
 * Implements the band-limited rate converter. Input frames are appended after a 63-frame history
 * in one buffer. For each output frame a phase accumulator picks one row of the filter table and a
 * 63-frame window; it grows by M (the step) per output frame, and the window slides one input
 * frame each time it passes L (the phase count). Refill keeps the window fed, Seek moves the input
 * and the accumulator together, and the position and end queries map input frames to output frames
 * through the same L and M.
 */
#include "library/sound/conversion/convert_rate.h"

#include <cstring>

#include "library/foundation/memory.h"
#include "library/sound/conversion/channel_conversion.h"
#include "library/sound/sample_buffer.h"

namespace {

constexpr int kDefaultRate = 44100;
// The middle of the 63 taps, index 31.
constexpr int kCentreTap = LSRCConvertRate::kTaps / 2;
// A streaming input with nothing announced is still asked for this many frames.
constexpr long long kStreamingMinimum = 64;
// A streaming input's last frames may still change: the end keeps this many back.
constexpr long long kStreamingMargin = 33;

}  // namespace

LSRCConvertRate::LSRCConvertRate(LSoundSource& input, int rate, bool widerTransition, bool approximate)
    : LSoundProcessBase(input), m_filter(input.GetSampleRate(), rate, kTaps, widerTransition, approximate) {
    SetSampleRate(rate);
    if (input.GetPeak() <= 8.0f) SetPeak(input.GetPeak() * 2.0f);
    m_buffer.SetArrayCapacityLarge(uint64_t(GetChannels()) * uint64_t(kBufferFrames + kHistoryFrames));
    if (!m_buffer.IsValid()) {
        SetError(kLSoundErrorMemory);
        return;
    }
    ZeroMemory(m_buffer.get(), uint64_t(GetChannels()) * uint64_t(kBufferFrames + kHistoryFrames) * sizeof(float));
}

void LSRCConvertRate::Refill() {
    const long long channels = GetChannels();
    // Compacting before the buffer fills keeps every later append inside the allocation, which
    // holds 32768 frames after the history.
    if (m_framesBuffered >= kCompactAt) {
        // The newest 63 frames become the history.
        memmove(m_buffer.get(), m_buffer.get() + m_framesBuffered * channels,
                size_t(kHistoryFrames * channels) * sizeof(float));
        // Rebasing by the same count keeps the window on the same samples after the move.
        m_windowPosition -= m_framesBuffered;
        m_framesBuffered = 0;
    }
    long long n = kBufferFrames - m_framesBuffered;
    if (m_input.IsStreaming()) {
        long long available = m_input.GetEndSample() - m_input.GetPositionSample();
        // A streaming input with nothing announced still gets a request of 64 frames; a request of
        // 0 would leave the readers' Refill loops adding nothing.
        if (available <= 0) available = kStreamingMinimum;
        if (available < n) n = available;
    }
    n = ConstrainSamplesToMaxAudBuf(n);
    m_input.Read(m_buffer.get() + (kHistoryFrames + m_framesBuffered) * channels, n);
    m_framesBuffered += n;
}

template <int Channels>
void LSRCConvertRate::ReadFixed(float* buffer, long long frames) {
    const long long phases = m_filter.GetPhases();
    const long long step = m_filter.GetStep();
    for (long long f = 0; f < frames; ++f) {
        // With L = 147 and M = 160 (48000 to 44100 Hz), each output frame adds 160, so the window
        // moves one frame per output and a second one about every 147 / 13 ≈ 11.3 outputs.
        while (m_phase >= phases) {
            m_phase -= phases;
            ++m_windowPosition;
        }
        while (m_windowPosition >= m_framesBuffered) Refill();
        const float* taps = m_filter.GetPhase(int(m_phase));
        const float* window = m_buffer.get() + m_windowPosition * Channels;
        // Four running sums per channel keep the additions independent.
        float sums[4][Channels] = {};
        int j = 0;
        // The 63 taps make fifteen groups of four, and the second loop takes the last three.
        for (; j + 4 <= kTaps; j += 4) {
            for (int k = 0; k < 4; ++k) {
                for (int c = 0; c < Channels; ++c) sums[k][c] += taps[j + k] * window[(j + k) * Channels + c];
            }
        }
        for (; j < kTaps; ++j) {
            for (int c = 0; c < Channels; ++c) sums[0][c] += taps[j] * window[j * Channels + c];
        }
        for (int c = 0; c < Channels; ++c) buffer[f * Channels + c] = (sums[0][c] + sums[1][c]) + (sums[2][c] + sums[3][c]);
        m_phase += step;
    }
}

void LSRCConvertRate::ReadAnyChannels(float* buffer, long long frames) {
    const long long channels = GetChannels();
    const long long phases = m_filter.GetPhases();
    const long long step = m_filter.GetStep();
    for (long long f = 0; f < frames; ++f) {
        while (m_phase >= phases) {
            m_phase -= phases;
            ++m_windowPosition;
        }
        while (m_windowPosition >= m_framesBuffered) Refill();
        const float* taps = m_filter.GetPhase(int(m_phase));
        const float* window = m_buffer.get() + m_windowPosition * channels;
        for (long long c = 0; c < channels; ++c) {
            float sum = 0.0f;
            for (int j = 0; j < kTaps; ++j) sum += taps[j] * window[j * channels + c];
            buffer[f * channels + c] = sum;
        }
        m_phase += step;
    }
}

void LSRCConvertRate::Read(float* buffer, long long frames) {
    if (frames <= 0) return;
    // Every frame asked for is written, also when there is nothing to convert.
    if (!m_filter.HasTable() || !m_buffer.IsValid()) {
        ClearAudioBuffer(buffer, frames, GetChannels());
        return;
    }
    // Mono and stereo use loops unrolled at compile time for their channel count; other counts
    // take the general loop.
    switch (GetChannels()) {
        case 1:
            ReadFixed<1>(buffer, frames);
            return;
        case 2:
            ReadFixed<2>(buffer, frames);
            return;
        default:
            ReadAnyChannels(buffer, frames);
            return;
    }
}

long long LSRCConvertRate::OutputFrameOf(long long inputFrame) const {
    const long long phases = m_filter.GetPhases();
    const long long step = m_filter.GetStep();
    // Computes floor((b × L + phase) / M) without forming b × L whole. With L = 147, M = 160 and
    // phase 0, input frame 320 gives 2 × 147 = 294, that is 320 × 44100 / 48000.
    return (inputFrame / step) * phases + ((inputFrame % step) * phases + m_phase) / step;
}

long long LSRCConvertRate::GetPositionSample() const {
    if (m_filter.GetStep() == 0) return 0;
    // The input frame under the centre tap of the next output frame.
    const long long centre = m_input.GetPositionSample() + m_windowPosition - m_framesBuffered - (kCentreTap + 1);
    return OutputFrameOf(centre);
}

long long LSRCConvertRate::GetEndSample() const {
    const long long phases = m_filter.GetPhases();
    const long long step = m_filter.GetStep();
    if (step == 0) return 0;
    const bool streaming = m_input.IsStreaming();
    long long end = m_input.GetEndSample();
    // A streaming input's last 33 input frames are held back, and one more output frame is taken
    // off below.
    if (streaming) end -= kStreamingMargin;
    // The mapping of OutputFrameOf with a zero phase: 48000 input frames at 48000 to 44100 Hz give
    // 300 × 147 = 44100 output frames.
    const long long frames = (end / step) * phases + ((end % step) * phases) / step;
    return streaming ? frames - 1 : frames;
}

void LSRCConvertRate::Seek(long long frame) {
    const long long phases = m_filter.GetPhases();
    const long long step = m_filter.GetStep();
    if (phases == 0 || !m_buffer.IsValid()) return;
    // Floor division, so that frames before the start map as well; in 64
    // bits, since L × M can pass 2^32 for rates without a small ratio.
    long long whole = frame / phases;
    long long part = frame % phases;
    if (part < 0) {
        part += phases;
        --whole;
    }
    const long long inputFrame = whole * step + (part * step) / phases;
    m_phase = (part * step) % phases;
    long long start = inputFrame - kCentreTap;
    if (start < 0) {
        // One frame further back; the next Read folds the extra L into the window.
        start = inputFrame - (kCentreTap + 1);
        m_phase += phases;
    }
    m_input.Seek(start);
    // The window restarts at 32 with nothing counted as buffered, so the next Read refills before
    // it computes its first frame.
    m_windowPosition = kCentreTap + 1;
    m_framesBuffered = 0;
    m_input.Read(m_buffer.get() + m_windowPosition * GetChannels(), kCentreTap);
}

bool LSRCConvertRate::ControlMessage(int id, long* value) {
    if (value == nullptr) return false;
    return m_input.ControlMessage(id, value);
}

LSPConvertRate::LSPConvertRate(int rate, bool approximate)
    : m_rate(rate < 1 ? kDefaultRate : rate), m_approximate(approximate) {}

LSoundSource LSPConvertRate::OpenSource(LSoundSource& input) {
    // A matching rate returns the input before the open check, so a closed input at the target
    // rate comes back as it is.
    if (input.GetSampleRate() == m_rate) return input;
    if (!input.IsOpen()) return LSoundSource();
    LSoundSource stage = input;
    // A large fall goes through twice the target rate first, so the second
    // filter's transition band stays narrow.
    if (m_rate < (input.GetSampleRate() >> 2)) {
        stage = LSoundSource(new LSRCConvertRate(input, 2 * m_rate, false, m_approximate));
    }
    return LSoundSource(new LSRCConvertRate(stage, m_rate, false, m_approximate));
}

void LSPConvertSourceRateChannels(int rate, unsigned char channels, LSoundSource& source) {
    // For stereo at 48000 to mono at 44100, the mixdown runs first, so the resampler filters one
    // channel; for mono to stereo, duplication follows resampling.
    if (channels < source.GetChannels()) source = LSPConvChannels(channels).OpenSource(source);
    if (rate != source.GetSampleRate()) source = LSPConvertRate(rate, false).OpenSource(source);
    if (channels != source.GetChannels()) source = LSPConvChannels(channels).OpenSource(source);
}
