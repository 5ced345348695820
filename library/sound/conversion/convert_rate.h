#pragma once
// Sample-rate conversion. LSRCConvertRate is the converting source: a
// band-limited interpolator that reads the input in blocks into a buffer of
// 32768 frames plus 63 frames of history and computes each output frame as a
// 63-tap dot product with one phase of the filter. LSPConvertRate opens one
// converter, or two when the rate falls by more than a factor of four.
// LSPConvertSourceRateChannels brings any source to a rate and, for mono and
// stereo, a channel count.

#include "library/foundation/array.h"
#include "library/sound/conversion/convert_rate_base.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSRCConvertRate : public LSoundProcessBase {
public:
    static constexpr int kTaps = 63;
    static constexpr long long kBufferFrames = 32768;
    // Appended frames start after the history of one window.
    static constexpr long long kHistoryFrames = kTaps;
    // The buffer is compacted once this many frames have been appended.
    static constexpr long long kCompactAt = 32512;

    // Error 9 when the buffer cannot be allocated. The peak doubles (up to
    // 16) because the filter may overshoot.
    LSRCConvertRate(LSoundSource& input, int rate, bool widerTransition, bool approximate);

    // Any channel count; silence when no filter could be designed.
    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    // The input's answer; false for a null value.
    bool ControlMessage(int id, long* value) override;

    const LConvertRateBase& GetFilter() const { return m_filter; }

private:
    void Refill();
    // The output frame of input frame b with the phase accumulator as it stands.
    long long OutputFrameOf(long long inputFrame) const;
    template <int Channels>
    void ReadFixed(float* buffer, long long frames);
    void ReadAnyChannels(float* buffer, long long frames);

    LConvertRateBase m_filter;
    long long m_windowPosition = 32;
    long long m_phase = 0;
    long long m_framesBuffered = 0;
    LArray<float> m_buffer;
};

class LSPConvertRate : public LSoundProcess {
public:
    // A rate below 1 becomes 44100.
    LSPConvertRate(int rate, bool approximate);

    // The input itself at its own rate; the shared error source for an input
    // that is not open; otherwise one or two converters.
    LSoundSource OpenSource(LSoundSource& input) override;

    int GetRate() const { return m_rate; }

private:
    int m_rate;
    bool m_approximate;
};

// Replaces the handle with a source of that rate and, where mono and stereo
// conversion can make them, that many channels. Fewer channels are made
// before resampling, more after it.
void LSPConvertSourceRateChannels(int rate, unsigned char channels, LSoundSource& source);
