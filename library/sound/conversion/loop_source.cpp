/*
 * Opens loop sources and implements them by steering the wrapped source's position. Read passes
 * reads through up to the loop end and seeks back to the loop start each time that end is reached.
 * Seek and the two control messages fold positions outside [start, end] back into the loop with
 * modular arithmetic in WrapBelow and WrapAbove. The constructor clamps the region to the source
 * and copies the source's error.
 */
#include "library/sound/conversion/loop_source.h"

#include "library/sound/sample_buffer.h"

LSoundSource LLoopSource::OpenSource(LSoundSource& source, long long start, long long end) {
    if (end < 0 || start >= source.GetEndSample()) return LSoundSource(kLSoundErrorLoopRegion);
    if (start == end) return LSoundSource(kLSoundErrorLayout);
    return LSoundSource(new LLoopSourceBase(source, start, end));
}

LLoopSourceBase::LLoopSourceBase(const LSoundSource& source, long long start, long long end)
    : LSoundSourceBase(source.GetSampleRate(), source.GetChannels(), source.GetPeak()), m_source(source) {
    const long long sourceEnd = m_source.GetEndSample();
    const long long length = end - start;
    // Clamping example: with a source of 1000 frames, start 200 and end 1500 become 200 and 1000,
    // a loop length of 800.
    if (start < 0) start = 0;
    if (start > sourceEnd) start = sourceEnd - length;
    if (end < 0) end = 0;
    if (end > sourceEnd) end = sourceEnd;
    m_loopStart = start;
    m_loopEnd = end;
    m_loopLength = end - start;
    if (m_source.Error()) SetError(m_source.GetErrorCode());
}

void LLoopSourceBase::Read(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    // A region reversed by the adjustments is as empty as start == end.
    if (m_loopLength <= 0) {
        ClearAudioBuffer(buffer, frames, channels);
        return;
    }
    long long done = 0;
    while (done < frames) {
        // Measured from the source's own position, so a first pass that starts before the loop
        // start plays from there up to the loop end.
        const long long remaining = m_loopEnd - m_source.GetPositionSample();
        if (remaining > 0) {
            const long long n = remaining < frames - done ? remaining : frames - done;
            m_source.Read(buffer + done * channels, n);
            done += n;
            continue;
        }
        m_source.Seek(m_loopStart);
        // An upstream that ignores seeking would loop here for ever.
        if (m_loopEnd - m_source.GetPositionSample() <= 0) break;
    }
    if (done < frames) ClearAudioBuffer(buffer + done * channels, frames - done, channels);
}

long long LLoopSourceBase::WrapBelow(long long frame) const {
    // With start 100 and end 200, frame 70 gives 200 - 30 % 100 = 170, which is 30 frames before
    // the end.
    return m_loopEnd - (m_loopStart - frame) % m_loopLength;
}

long long LLoopSourceBase::WrapAbove(long long frame) const {
    // With start 100 and end 200, frame 250 gives 50 % 100 + 100 = 150.
    return (frame - m_loopEnd) % m_loopLength + m_loopStart;
}

void LLoopSourceBase::Seek(long long frame) {
    if (m_loopLength <= 0) {
        m_source.Seek(frame);
        return;
    }
    if (frame < m_loopStart) frame = WrapBelow(frame);
    if (frame > m_loopEnd) frame = WrapAbove(frame);
    m_source.Seek(frame);
}

bool LLoopSourceBase::ControlMessage(int id, long* value) {
    if (id == kLSoundControlMapOffset) {
        if (m_loopLength <= 0 || value == nullptr) return false;
        // The source gets the message first, and its value is then used as the offset from the
        // current position; the wrapped target is written back as a new offset.
        m_source.ControlMessage(id, value);
        const long long position = m_source.GetPositionSample();
        long long p = position + *value;
        if (p < m_loopStart) {
            p = WrapBelow(p);
        } else if (p > m_loopEnd) {
            p = WrapAbove(p);
        }
        *value = long(p - position);
        return true;
    }
    if (id == kLSoundControlLoopPosition) {
        if (m_loopLength <= 0 || value == nullptr) return false;
        // Only positions before the loop start are folded here; those past the end go to the
        // source as they are.
        if (*value < m_loopStart) *value = long(WrapBelow(*value));
        return m_source.ControlMessage(id, value);
    }
    return m_source.ControlMessage(id, value);
}
