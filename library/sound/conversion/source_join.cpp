/*
 * Joins two sources into one stereo source. The constructor makes both sides mono where it can and
 * converts the right side to the left one's rate. Read then fills the interleaved output in
 * chunks: each side is read into the shared work buffer, and its first channel is copied into its
 * own slot. Position and end follow the left side, and seeks go to both sides.
 */
#include "library/sound/conversion/source_join.h"

#include "library/sound/conversion/channel_conversion.h"
#include "library/sound/conversion/convert_rate.h"
#include "library/sound/sample_buffer.h"

LSoundSource LSourceJoin::OpenSource(LSoundSource& left, LSoundSource& right) {
    return LSoundSource(new LSRCJoin(left, right));
}

LSRCJoin::LSRCJoin(const LSoundSource& left, const LSoundSource& right)
    : LSoundSourceBase(left.GetSampleRate(), 2, left.GetPeak()), m_left(left), m_right(right) {
    if (!m_left.IsOpen() && !m_right.IsOpen()) {
        SetError(kLSoundErrorUpstream);
        // Returning here leaves m_work null, which Read takes as a source of silence.
        return;
    }
    m_left = LSPConvChannels(1).OpenSource(m_left);
    m_right = LSPConvChannels(1).OpenSource(m_right);
    m_right = LSPConvertRate(GetSampleRate(), false).OpenSource(m_right);
    // A side that stays wider than mono (no conversion exists) still fits.
    const unsigned char widest = m_left.GetChannels() > m_right.GetChannels() ? m_left.GetChannels()
                                                                              : m_right.GetChannels();
    // Zero-filled, and sized for the wider side, since each side reads a whole chunk of its frames
    // into it.
    m_work.reset(new float[size_t(widest) * kLMaxAudioBufferFrames]());
}

void LSRCJoin::ReadSide(LSoundSource& side, float* buffer, long long frames, int channel) {
    const long long stride = side.GetChannels();
    side.Read(m_work.get(), frames);
    // With a stereo side the stride is 2, so samples 0, 2, 4 and so on (the first channel) are
    // taken.
    for (long long i = 0; i < frames; ++i) buffer[2 * i + channel] = m_work[size_t(i * stride)];
}

void LSRCJoin::Read(float* buffer, long long frames) {
    if (m_work == nullptr) {
        ClearAudioBuffer(buffer, frames, 2);
        return;
    }
    for (long long done = 0; done < frames;) {
        // Chunks are capped so one side's frames fit in m_work.
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        ReadSide(m_left, buffer + done * 2, n, 0);
        ReadSide(m_right, buffer + done * 2, n, 1);
        done += n;
    }
}

void LSRCJoin::Seek(long long frame) {
    m_left.Seek(frame);
    m_right.Seek(frame);
}
