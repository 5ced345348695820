/*
 * Changes speed without changing pitch by cross-fading grains read from a sliding buffer of input
 * samples. Read mixes the outgoing grain at m_a with the incoming one at m_b through the window.
 * At each segment's end NextSegment advances the nominal start by the step and refills, shifts or
 * rereads the buffer so both grains lie inside it. Each output stretch is logged with its input
 * cost, which positions and the offset-mapping control messages use.
 */
#include "library/sound/pitch/speed.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/number_helpers.h"
#include "library/sound/sample_buffer.h"

namespace {

double SaneSpeed(double speed) {
    if (std::isnan(speed)) return 1.0;
    return clamp(speed, -LSRCSpeed::kMaxSpeed, LSRCSpeed::kMaxSpeed);
}

}  // namespace

// S is about 1/90 s of frames, kept to 20..2730 frames and counted in samples: 44100 Hz stereo
// gives 490 frames, S = 980, G = 1960 and N = 7840.
LSRCSpeed::LSRCSpeed(LSoundSource& input, double speed, double target, LSoundTime ramp, bool scaledPositions)
    : LSoundProcessBase(input),
      m_channels(input.GetChannels() == 0 ? 1 : input.GetChannels()),
      m_segment(m_channels * clamp<long long>(input.GetSampleRate() / 90, 20, 2730)),
      m_grain(2 * m_segment),
      m_length(4 * m_grain),
      m_buffer(static_cast<uint64_t>(m_length)),
      m_window(static_cast<uint64_t>(m_segment)),
      m_scaledPositions(scaledPositions),
      m_speed(SaneSpeed(speed)),
      m_reads(kMaxReads) {
    // The step is the input samples one segment advances, rounded away from zero to whole frames:
    // S = 980 at speed 1.5 gives 1470.
    m_step = WholeFrames(static_cast<long long>(double(m_segment) * m_speed));
    m_targetStep = WholeFrames(static_cast<long long>(double(m_segment) * SaneSpeed(target)));
    m_rampLeft = ramp.GetSamples(input.GetSampleRate()) * m_channels;
    const long long half = m_segment >> 1;
    // The window is 1 over the first half, then a raised cosine falling from 1 towards 0, so the
    // incoming grain takes over in the second half.
    for (long long i = 0; i < half; ++i) m_window[i] = 1.0f;
    for (long long i = 0; i < m_segment - half; ++i) {
        m_window[half + i] =
            static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * double(i) / double(m_segment - half)));
    }
    Restart();
    if (m_scaledPositions) Seek(0);
}

LSRCSpeed::~LSRCSpeed() = default;

long long LSRCSpeed::WholeFrames(long long samples) const {
    const long long rest = samples % m_channels;
    if (rest == 0) return samples;
    // C++ remainders keep the dividend's sign, so in stereo 981 becomes 982 and -981 becomes -982.
    return samples > 0 ? samples + (m_channels - rest) : samples - (m_channels + rest);
}

void LSRCSpeed::SeekRelative(long long samples) {
    m_input.Seek(m_input.GetPositionSample() + samples / m_channels);
}

void LSRCSpeed::ReadInto(long long index, long long samples) {
    const long long frames = samples / m_channels;
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        m_input.Read(m_buffer.get() + index + done * m_channels, n);
        done += n;
    }
}

void LSRCSpeed::Restart() {
    // Backwards, the first grain sits one grain before the buffer's end, leaving room below it for
    // grains that step to lower indices.
    if (m_step < 0) {
        m_a = m_length - m_grain;
        SeekRelative(-(m_a + m_segment));
    } else {
        m_a = 0;
    }
    m_readsCount = 0;
    m_b = m_p = m_a;
    m_fill = 0;
    ReadInto(0, m_length);
    m_fill = m_length;
    m_contiguous = true;
    m_k = 0;
}

void LSRCSpeed::AddRead(long long outputFrames, long long inputFrames) {
    m_readsNewest = (m_readsNewest + 1) % kMaxReads;
    m_reads[m_readsNewest] = LSRCSpeedOffsetPosition(outputFrames, inputFrames);
    if (m_readsCount < kMaxReads) ++m_readsCount;
}

const LSRCSpeedOffsetPosition& LSRCSpeed::ReadAt(long long i) const {
    return m_reads[(m_readsNewest - i + kMaxReads) % kMaxReads];
}

void LSRCSpeed::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    const long long n = frames * m_channels;
    const float* data = m_buffer.get();
    long long i = 0;
    while (i < n) {
        if (m_k >= m_segment) NextSegment();
        const long long piece = min(m_segment - m_k, n - i);
        // Logs the piece's output frames and its input cost scaled by step / S: 490 stereo frames
        // at step 1470 and S 980 cost 735.
        AddRead(piece / m_channels, RoundedDivision(piece / m_channels * m_step, m_segment));
        for (long long end = i + piece; i < end; ++i) {
            const float w = m_window[m_k];
            buffer[i] = data[m_a] * w + data[m_b] * (1.0f - w);
            ++m_a;
            ++m_b;
            ++m_k;
        }
    }
}

void LSRCSpeed::NextSegment() {
    m_a = m_b;
    m_p += m_step;
    const long long lo = min(m_a, m_p);
    // lo..hi spans what the next segment needs: S samples of the outgoing grain and G of the
    // incoming one.
    const long long hi = max(m_a + m_segment, m_p + m_grain);
    float* data = m_buffer.get();
    if (hi - lo >= m_length || lo < -m_grain) {
        // Too far for the buffer: read a fresh grain beside the outgoing one.
        SeekRelative(m_p - m_fill);
        m_p = m_a < m_grain ? m_a + m_segment : 0;
        ReadInto(m_p, m_grain);
        m_fill = m_p + m_grain;
        m_contiguous = false;
    } else if (!m_contiguous) {
        // After a fresh grain the buffer is reread whole, from the span's low end forwards or
        // ending at its high end backwards, and the grain indices are rebased.
        const long long start = m_step >= 0 ? lo : hi - m_length;
        SeekRelative(start - m_fill);
        m_a -= start;
        m_p -= start;
        m_fill = 0;
        ReadInto(0, m_length);
        m_fill = m_length;
        m_contiguous = true;
    } else if (lo < 0) {
        // Backwards past index 0: the data moves up by N - hi and the freed front is read from the
        // input just before the old index 0.
        const long long shift = m_length - hi;
        m_a += shift;
        m_p += shift;
        memmove(data + shift, data, static_cast<size_t>(m_length - shift) * sizeof(float));
        SeekRelative(-shift - m_fill);
        m_fill = 0;
        ReadInto(0, shift);
        m_fill = shift;
    } else if (hi > m_length) {
        // Forwards past N: the data slides down by lo and the tail is read, seeking first if
        // m_fill is short of N.
        m_a -= lo;
        m_p -= lo;
        memmove(data, data + lo, static_cast<size_t>(m_length - lo) * sizeof(float));
        if (m_fill != m_length) SeekRelative(m_length - m_fill);
        m_fill = m_length - lo;
        ReadInto(m_fill, m_length - m_fill);
        m_fill = m_length;
    }
    m_b = m_p;
    if (m_rampLeft > 0) {
        // Each segment moves the step by its share of the remaining ramp: step 980, target 1960
        // and 4900 samples left give 980 + 980 * 980 / 4900 = 1176.
        m_step = WholeFrames(m_step + (m_targetStep - m_step) * m_segment / m_rampLeft);
        m_rampLeft -= m_segment;
        if (m_rampLeft <= 0) m_step = m_targetStep;
    }
    m_k = 0;
}

void LSRCSpeed::Seek(long long frame) {
    if (m_scaledPositions) {
        if (m_speed > 0.0) {
            // Output frame f plays input frame f * speed, counted back from the last frame when
            // the speed is negative.
            m_input.Seek(static_cast<long long>(double(frame) * m_speed));
        } else {
            m_input.Seek(m_input.GetEndSample() - static_cast<long long>(double(frame) * std::fabs(m_speed)) - 1);
        }
    } else {
        m_input.Seek(frame);
    }
    Restart();
}

long long LSRCSpeed::GetBufferedSamples() const {
    // Frames between the read point and the buffer's input edge: from the incoming grain forwards,
    // from the nominal start backwards.
    return (m_fill - (m_speed < 0.0 ? m_p : m_b)) / m_channels;
}

long long LSRCSpeed::GetPositionSample() const {
    const long long buffered = GetBufferedSamples();
    const long long input = m_input.GetPositionSample();
    long long position = 0;
    if (m_scaledPositions) {
        if (LDoubleEquals(m_speed, 0.0)) return 0;
        if (m_speed > 0.0) {
            // Example: input at 3000, speed 1.5 and 200 buffered frames give 3000 / 1.5 - 200 =
            // 1800.
            position = static_cast<long long>(double(input) / m_speed - double(buffered));
        } else {
            position =
                static_cast<long long>(double(m_input.GetEndSample() - 1 - input) / std::fabs(m_speed) - double(buffered));
        }
        return position < 0 ? 0 : position;
    }
    position = input - buffered;
    if (m_step < 0 && position < 0) return 0;
    return position;
}

long long LSRCSpeed::GetEndSample() const {
    if (m_scaledPositions) {
        if (LDoubleEquals(m_speed, 0.0)) return 0;
        return static_cast<long long>(double(m_input.GetEndSample()) / std::fabs(m_speed));
    }
    if (m_step >= 0) return m_input.GetEndSample();
    // Backwards there is no fixed end: it is always ahead of the position.
    const long long p = GetPositionSample();
    return p < m_segment ? m_segment : 2 * p;
}

bool LSRCSpeed::ControlMessage(int id, long* value) {
    if (value == nullptr) return false;
    // The value is mapped to input frames in place before the input sees it, and the message
    // counts as handled whatever the input returns.
    if (id == kLSoundControlMapOffset) {
        *value = static_cast<long>(AdjustPositionOffset(*value));
        m_input.ControlMessage(id, value);
        return true;
    }
    // The buffered frames, taken as an offset into the past, are mapped through the log and added
    // to the caller's value.
    if (id == kLSoundControlCorrectPosition) {
        *value = static_cast<long>(AdjustPositionOffset(-GetBufferedSamples()) + *value);
        m_input.ControlMessage(id, value);
        return true;
    }
    return m_input.ControlMessage(id, value);
}

long long LSRCSpeed::AdjustPositionOffset(long long offset) const {
    return AdjustOffsetFromPosition(offset, GetPositionSample());
}

long long LSRCSpeed::AdjustOffsetFromPosition(long long offset, long long position) const {
    if (offset >= 0) return offset;
    long long d = GetPositionSample() - position;
    long long correctionOutput = 0;
    long long correctionInput = 0;
    long long at = 0;
    // First skips d input frames of the newest records, d being how far the current position lies
    // past the given one; zero when they match.
    for (; at < m_readsCount && d != 0; ++at) {
        const LSRCSpeedOffsetPosition& record = ReadAt(at);
        if (d < record.m_inputFrames) {
            const float part = float(d) / float(record.m_inputFrames) * float(record.m_outputFrames);
            correctionOutput = -static_cast<long long>(Round(part));
            correctionInput = -d;
            break;
        }
        d -= record.m_inputFrames;
    }
    long long result = 0;
    if (correctionOutput != 0) {
        if (-offset < correctionOutput) {
            result += correctionInput * offset / correctionOutput;
            offset = 0;
        } else {
            result -= correctionInput;
            offset += correctionOutput;
        }
    }
    // Each record, newest first, turns up to its output frames into its input frames: offset -600
    // over two records of 490 output and 735 input gives -735 + 735 * -110 / 490 = -900.
    for (; offset < 0 && at < m_readsCount; ++at) {
        const LSRCSpeedOffsetPosition& record = ReadAt(at);
        if (record.m_outputFrames == 0) continue;
        if (-offset < record.m_outputFrames) {
            result += record.m_inputFrames * offset / record.m_outputFrames;
            offset = 0;
        } else {
            result -= record.m_inputFrames;
            offset += record.m_outputFrames;
        }
    }
    // Lag older than the log is converted with the starting speed.
    if (offset < 0) result += static_cast<long long>(double(offset) * m_speed);
    return result;
}

LSPSpeed::~LSPSpeed() = default;

LSoundSource LSPSpeed::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCSpeed(input, m_speed, m_target, m_ramp, m_scaledPositions));
}
