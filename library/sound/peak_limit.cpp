/*
 * Implements the look-ahead limiter. LSPPeakLimit::OpenSource wraps an input in LSRCPeakLimit only
 * when the input's declared peak exceeds the limit. The source keeps three N-frame blocks in one
 * allocation and rotates pointers to them. Read plays out the first block while the gain follows
 * the ramp CalcCLev sets; then AdvanceBlock shifts the blocks and their levels and reads one new
 * block. Restart refills all three blocks from the input's current position, on the first Read and
 * after each Seek, and the position and delay queries account for the frames held ahead of the
 * output.
 */
#include "library/sound/peak_limit.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "library/sound/sample_buffer.h"

LSoundSource LSPPeakLimit::OpenSource(LSoundSource& input) {
    // The negated test also passes the input through unchanged when its declared peak is NaN.
    if (!(input.GetPeak() > m_limit)) return input;
    return LSoundSource(new LSRCPeakLimit(input, m_limit));
}

LSRCPeakLimit::LSRCPeakLimit(const LSoundSource& input, float limit) : LSoundProcessBase(input), m_limit(limit) {
    SetPeak(limit);
    const long long rate = GetSampleRate();
    // At 44100 Hz, N is 630 frames for a streaming input and 1260 otherwise; 16 and 8192 bound
    // very low and very high rates.
    m_block = std::clamp(rate / (m_input.IsStreaming() ? 70 : 35), kMinBlock, kMaxBlock);
    m_lookAhead = 3 * m_block;
    // A cursor at the look-ahead makes the first Read call Restart, since no block has been filled
    // yet.
    m_cursor = m_lookAhead;
    const long long blockSamples = m_block * GetChannels();
    // Value-initialized, so the blocks start silent; on failure the block pointers stay null and
    // Read outputs silence.
    m_storage.reset(new (std::nothrow) float[static_cast<size_t>(3 * blockSamples)]());
    if (!m_storage) {
        SetError(kLSoundErrorMemory);
        return;
    }
    for (int i = 0; i < 3; ++i) m_blocks[i] = m_storage.get() + i * blockSamples;
}

float LSRCPeakLimit::ConvMaxtoLev(float peak) const {
    // For a limit of 1.0 and a peak of 2.0 the level is 0.5.
    return peak <= m_limit ? 1.0f : m_limit / peak;
}

void LSRCPeakLimit::ReadBlock(float* block, float& level) {
    m_input.Read(block, m_block);
    level = ConvMaxtoLev(GetBufferPeak(block, m_block, GetChannels()));
}

void LSRCPeakLimit::CalcCLev() {
    const float target = std::min(m_currentLevel, m_nextLevel);
    const float average = (m_previousLevel + m_currentLevel + m_nextLevel + m_afterNextLevel) / 4.0f;
    // d is the larger fall of the two targets, and the slope spreads it over N frames so the gain
    // reaches it at the block's end. Example: gain 1.0, previous and current 1.0, next and
    // after-next 0.5 give target 0.5, average 0.75, d = -0.5 and slope -0.5 / N.
    const float d = std::min(target - m_gain, average - m_gain);
    m_slope = d / static_cast<float>(m_block);
    // A fall shallower than kMinFall is made kMinFall; rises and a zero slope are left as they
    // are.
    if (m_slope < 0.0f && m_slope > kMinFall) m_slope = kMinFall;
}

void LSRCPeakLimit::Restart() {
    if (!m_storage) return;
    ReadBlock(m_blocks[0], m_currentLevel);
    m_previousLevel = m_currentLevel;
    ReadBlock(m_blocks[1], m_nextLevel);
    ReadBlock(m_blocks[2], m_afterNextLevel);
    // The gain starts at the current block's level, so the first block is already limited without
    // a ramp into it.
    m_gain = m_currentLevel;
    CalcCLev();
    m_cursor = 0;
}

void LSRCPeakLimit::AdvanceBlock() {
    // The blocks rotate by pointer with no copy; the buffer just played becomes the after-next
    // block and is refilled.
    float* reused = m_blocks[0];
    m_blocks[0] = m_blocks[1];
    m_blocks[1] = m_blocks[2];
    m_blocks[2] = reused;
    m_previousLevel = m_currentLevel;
    m_currentLevel = m_nextLevel;
    m_nextLevel = m_afterNextLevel;
    ReadBlock(m_blocks[2], m_afterNextLevel);
    CalcCLev();
    m_cursor = 0;
}

void LSRCPeakLimit::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    const unsigned char channels = GetChannels();
    if (!m_storage) {
        ClearAudioBuffer(buffer, frames, channels);
        return;
    }
    long long i = 0;
    while (i < frames) {
        if (m_cursor >= m_block) {
            // The cursor is at the look-ahead only after the constructor; otherwise it stops at N
            // and the blocks advance.
            if (m_cursor >= m_lookAhead) {
                Restart();
            } else {
                AdvanceBlock();
            }
        }
        const long long end = std::min(frames, i + m_block - m_cursor);
        const float* from = m_blocks[0] + m_cursor * channels;
        float* to = buffer + i * channels;
        const long long count = (end - i) * channels;
        // Copies unchanged while the gain is flat at or above 1.0.
        if (m_gain >= 1.0f && m_slope == 0.0f) {
            memcpy(to, from, static_cast<size_t>(count) * sizeof(float));
            m_cursor += end - i;
            i = end;
            continue;
        }
        // The ramp. The gain is g0 plus the accumulated slope, and each
        // sample is held to the limit so float rounding of the ramp can
        // never carry it past.
        const float g0 = m_gain;
        float accumulated = 0.0f;
        float gain = m_gain;
        for (long long frame = i; frame < end; ++frame) {
            for (unsigned char c = 0; c < channels; ++c) {
                *to++ = std::clamp(*from++ * gain, -m_limit, m_limit);
            }
            accumulated += m_slope;
            gain = g0 + accumulated;
        }
        // m_gain keeps the gain for the frame after this span, so the ramp continues across Read
        // calls.
        m_gain = gain;
        m_cursor += end - i;
        i = end;
    }
}

long long LSRCPeakLimit::GetPositionSample() const {
    // The output trails the input by the frames still buffered: d is the cursor minus 3N, e.g.
    // -3580 for N 1260 and cursor 200. The input may remap d before it is added.
    long d = static_cast<long>(m_cursor - m_lookAhead);
    m_input.ControlMessage(kLSoundControlMapOffset, &d);
    return m_input.GetPositionSample() + d;
}

long long LSRCPeakLimit::GetEndSample() const {
    const long long end = m_input.GetEndSample();
    // Only a streaming input's end is pulled back by the look-ahead.
    return m_input.IsStreaming() ? end - m_lookAhead : end;
}

void LSRCPeakLimit::Seek(long long frame) {
    m_input.Seek(frame);
    // Refills all three blocks from the new frame, dropping whatever was buffered.
    Restart();
}

bool LSRCPeakLimit::ControlMessage(int id, long* value) {
    if (value == nullptr) return m_input.ControlMessage(id, value);
    if (id == kLSoundControlCorrectPosition) {
        long d = static_cast<long>(m_cursor - m_lookAhead);
        m_input.ControlMessage(kLSoundControlMapOffset, &d);
        *value -= d;
        m_input.ControlMessage(kLSoundControlCorrectPosition, value);
        return true;
    }
    if (id == kLSoundControlDelay) {
        *value = static_cast<long>(m_lookAhead - m_cursor);
        return true;
    }
    return m_input.ControlMessage(id, value);
}
