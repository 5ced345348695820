/*
 * Plays a cut list from its own copy: LCutListAudioSource keeps an iterator to the next segment
 * and a source for the current one, opening the next as each runs out. A segment source wraps
 * silence or a gain-scaled reader of the item's samples file, seeked to the segment's start, and
 * reports positions relative to that start.
 */
#include "library/soundfile/cutlist/cut_list_audio_source.h"

#include "library/sound/conversion/silence_source.h"
#include "library/sound/sample_buffer.h"

LCutListAudioSource::LCutListAudioSource(const LCutListAudio& list)
    : LSoundSourceBase(list.GetSampleRate(), list.GetChannels(), kLSoundPeakUnbounded), m_list(list) {
    Restart();
}

void LCutListAudioSource::Restart() {
    m_current.Close();
    m_next.Reset(m_list.GetSegments());
    m_segmentStart = 0;
    if (m_next.IsValid()) {
        OpenNextSegment();
    } else {
        SetError(kLSoundErrorNoSource);
    }
}

void LCutListAudioSource::OpenNextSegment() {
    // The ended segment's length is added first, so m_segmentStart is the sum of the earlier
    // lengths; after a first segment of 100 frames, the next starts at list frame 100.
    if (m_current.IsOpen()) m_segmentStart += m_current.GetEndSample();
    m_current = LSoundSource(new LCutListSegmentSource(m_next.Get(), GetSampleRate(), GetChannels()));
    m_next.Next();
}

long long LCutListAudioSource::GetPositionSample() const {
    return m_segmentStart + m_current.GetPositionSample();
}

void LCutListAudioSource::Read(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    while (frames > 0) {
        const long long left = m_current.GetEndSample() - m_current.GetPositionSample();
        if (left >= 1) {
            const long long n = left < frames ? left : frames;
            m_current.Read(buffer, n);
            buffer += n * channels;
            frames -= n;
        } else if (m_next.IsValid()) {
            OpenNextSegment();
        } else {
            // Past the end the position runs on; the samples are silence.
            m_current.Read(buffer, frames);
            ClearAudioBuffer(buffer, frames, channels);
            return;
        }
    }
}

void LCutListAudioSource::Seek(long long frame) {
    if (frame == GetPositionSample()) return;
    if (frame < m_segmentStart) Restart();
    while (m_next.IsValid() && m_segmentStart + m_current.GetEndSample() < frame) OpenNextSegment();
    // The loop above stops at the first segment whose end is not before frame, so a frame exactly
    // at a segment's end lands at that end, and the next Read moves on to the following segment.
    m_current.Seek(frame - m_segmentStart);
}

LCutListSegmentSource::LCutListSegmentSource(const LCutListSegment& segment, int rate, unsigned char channels)
    : LSoundSourceBase(rate, channels, kLSoundPeakUnbounded), m_segment(segment) {
    if (segment.IsSilence()) {
        m_inner = LSoundSource(new LSilenceSourceBase(segment.length, channels, rate));
    } else {
        m_inner = LSoundSource(new LCutListAudioCutSource(segment.item, rate, channels, segment.gain));
    }
    m_inner.Seek(segment.start);
}

// AudPath writes the item's path into m_path, which is declared before m_samples and so exists
// when the samples source is built from it.
LCutListAudioCutSource::LCutListAudioCutSource(const LSoundCacheItemHandle& item, int rate, unsigned char channels,
                                               float gain)
    : LSoundSourceBase(rate, channels, kLSoundPeakUnbounded),
      m_samples(rate, channels, AudPath(item, m_path)),
      m_gain(gain) {}

void LCutListAudioCutSource::Read(float* buffer, long long frames) {
    m_samples.Read(buffer, frames);
    // Gain 1 skips the scaling; any other gain scales every interleaved sample.
    if (m_gain == 1.0f) return;
    const long long samples = frames * GetChannels();
    for (long long i = 0; i < samples; ++i) buffer[i] *= m_gain;
}
