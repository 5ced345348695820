/*
 * Moves frames between a sound source and the float ring in pieces of at most a chunk, through
 * scratch arrays, so each frame is channels floats of the ring. Writing and discarding are bounded
 * by what the source still holds; reading converts to 32-bit integers and refreshes the levels
 * piece by piece; Clear and Skip drop frames at the reader's end.
 */
#include "mac/audio/output/ca_ring_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "library/sound/sample_buffer.h"

namespace {

// The mean square of an RMS level of 0 dB.
constexpr double kZeroDBMeanSquare = 0.031547870486974716;
// The largest float that still fits a signed 32-bit sample once scaled.
constexpr double kLargestSample = 2147483647.0 / 2147483648.0;

}  // namespace

LCARingBuffer::LCARingBuffer(int rate, unsigned char channels, uint64_t slots, uint64_t chunkFrames)
    : LRingBuffer<float>((unsigned long)(slots - 1)), m_slotCount(slots), m_chunkFrames(chunkFrames) {
    // Zero matches no real count, so ReInit sees a change, clears the ring and sizes everything.
    m_channels = 0;
    ReInit(rate, channels);
}

void LCARingBuffer::ReInit(int, unsigned char channels) {
    if (channels == 0) channels = 1;
    if (channels != m_channels) Base::Clear();
    m_channels = channels;
    // Counted from the slot count, not from the ring's slots - 1: 262144 slots at 2 channels give
    // 131072.
    m_capacityFrames = m_slotCount / channels;
    m_readScratch.assign(m_chunkFrames * channels, 0.0f);
    m_writeScratch.assign(m_chunkFrames * channels, 0.0f);
}

uint64_t LCARingBuffer::GetFramesReadAvailable() const {
    return Base::GetItemsReadAvailable() / m_channels;
}

uint64_t LCARingBuffer::GetFramesWriteAvailable() const {
    return Base::GetItemsWriteAvailable() / m_channels;
}

long long LCARingBuffer::Write(LSoundSource& source, long long n) {
    long long remaining;
    // A position past the end gives a negative remainder, so nothing is written; an overflow
    // stands for an endless source.
    if (__builtin_sub_overflow(source.GetEndSample(), source.GetPositionSample(), &remaining)) {
        remaining = std::numeric_limits<long long>::max();
    }
    long long frames = std::min(remaining, n);
    frames = std::min(frames, (long long)GetFramesWriteAvailable());
    long long written = 0;
    while (written < frames) {
        // E.g. 20000 frames at a chunk of 8192 go as 8192, 8192 and 3616.
        const long long piece = std::min(frames - written, (long long)m_chunkFrames);
        source.Read(m_writeScratch.data(), piece);
        Base::Write(m_writeScratch.data(), (unsigned long)(piece * m_channels));
        written += piece;
    }
    return written;
}

long long LCARingBuffer::Discard(LSoundSource& source, long long n) {
    long long remaining;
    if (__builtin_sub_overflow(source.GetEndSample(), source.GetPositionSample(), &remaining)) {
        remaining = std::numeric_limits<long long>::max();
    }
    // Unlike Write, not bounded by the ring's room: the ring is never touched.
    const long long frames = std::min(remaining, n);
    long long done = 0;
    while (done < frames) {
        const long long piece = std::min(frames - done, (long long)m_chunkFrames);
        source.Read(m_writeScratch.data(), piece);
        done += piece;
    }
    return std::max(0LL, done);
}

LdB<signed char> LCARingBuffer::LevelOfMeanSquare(float meanSquare) {
    if (!(meanSquare > 0.0f)) return LdB<signed char>::Off();
    // At the reference mean square this gives 0 dB, at ten times it 10 dB; truncation takes -3.7
    // to -3, and the result is held to -200..200.
    const double level = 10.0 * std::log10(double(meanSquare) / kZeroDBMeanSquare);
    return LdB<signed char>(int(std::max(-200.0, std::min(200.0, std::trunc(level)))));
}

int32_t LCARingBuffer::ToInt32(float x) {
    double value = x;
    // Only NaN differs from itself.
    if (value != value) return 0;
    // E.g. 0.5 gives 1073741824; 1.0 is first pulled down to the largest sample and gives
    // 2147483646; -1.0 gives -2147483647.
    value = std::min(std::max(value, -1.0), kLargestSample);
    // In range, the conversion cuts toward zero.
    return int32_t(value >= 0.0 ? value * 2147483647.0 + 0.5 : value * 2147483647.0 - 0.5);
}

void LCARingBuffer::Read(int32_t* out, uint64_t& bytes, uint64_t n, float gain, LDBMultiChannel<>& levels) {
    bytes = 0;
    while (n > 0) {
        const uint64_t piece = std::min(n, m_chunkFrames);
        const uint64_t samples = piece * m_channels;
        Base::Read(m_readScratch.data(), (unsigned long)samples);
        for (unsigned char channel = 0; channel < m_channels; ++channel) {
            levels[channel] =
                LevelOfMeanSquare(GetBufferMeanSquareChan(channel, m_readScratch.data(), (long long)piece, m_channels));
        }
        const float* in = m_readScratch.data();
        for (uint64_t i = 0; i < samples; ++i) out[i] = ToInt32(in[i] * gain);
        bytes += samples * sizeof(int32_t);
        out += samples;
        n -= piece;
    }
}

void LCARingBuffer::Clear(bool keep, long long, long long frames) {
    const uint64_t queued = GetFramesReadAvailable();
    if (!keep || frames <= 0) {
        Base::Clear();
        return;
    }
    // Keeping as many frames as are queued, or more, leaves the ring as it is.
    if (uint64_t(frames) >= queued) return;
    // The ring has no way to take back its newest items: move the frames to
    // keep behind the rest, a chunk at a time, and skip what lies before them.
    const uint64_t dropped = queued - uint64_t(frames);
    // E.g. 10000 queued, keep 3000: the oldest 3000 go to the back behind the other 7000, which
    // the skip then drops. Each piece is read before it is written, so the write always has room.
    for (uint64_t moved = 0; moved < uint64_t(frames);) {
        const uint64_t piece = std::min(uint64_t(frames) - moved, m_chunkFrames);
        Base::Read(m_readScratch.data(), (unsigned long)(piece * m_channels));
        Base::Write(m_readScratch.data(), (unsigned long)(piece * m_channels));
        moved += piece;
    }
    Base::SkipForward((unsigned long)(dropped * m_channels));
}

void LCARingBuffer::Skip(uint64_t frames) {
    // Clamped so that the skip never passes the writer.
    frames = std::min(frames, GetFramesReadAvailable());
    if (frames > 0) Base::SkipForward((unsigned long)(frames * m_channels));
}
