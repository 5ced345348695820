#include "library/soundfile/raw_file_data_sound_source.h"

#include "library/sound/sample_buffer.h"

LRawFileDataSoundSourceBase::LRawFileDataSoundSourceBase(LReadFile& file, int sampleRate, unsigned char channels,
                                                         float peak, unsigned bytesPerSample,
                                                         unsigned long long dataBytes)
    : LSoundSourceBase(sampleRate, channels, peak), m_bytesPerSample(bytesPerSample) {
    m_file.AssignFileHandle(file);
    if (!m_file.IsOpen()) SetError(kLSoundErrorOpenFile);
    m_dataStart = m_file.Tell64();
    m_frameSize = (unsigned long long)bytesPerSample * GetChannels();
    if (m_frameSize == 0) {
        SetError(kLSoundErrorFormat);
        m_frameSize = 2;
    }
    if (dataBytes <= kLRawDataUnknownLength) {
        // A header may claim more than the file holds: the end is where the
        // data ends, so nothing is played (or decoded into a cache) that is
        // not there.
        const unsigned long long size = m_file.IsOpen() ? m_file.GetFileSizeBytes64() : 0;
        const unsigned long long held = size > m_dataStart ? size - m_dataStart : 0;
        m_end = (long long)((dataBytes < held ? dataBytes : held) / m_frameSize);
    }
}

long long LRawFileDataSoundSourceBase::GetEndSample() const {
    if (m_end >= 0) return m_end;
    const unsigned long long size = m_file.GetFileSizeBytes64();
    return size > m_dataStart ? (long long)((size - m_dataStart) / m_frameSize) : 0;
}

void LRawFileDataSoundSourceBase::Seek(long long frame) {
    m_position = frame;
    if (frame <= 0) {
        m_file.Seek64(m_dataStart);
        return;
    }
    const long long end = GetEndSample();
    m_file.Seek64(m_dataStart + m_frameSize * (unsigned long long)(frame < end ? frame : end));
}

void LRawFileDataSoundSourceBase::Read(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    long long done = 0;
    if (m_position < 0) {
        done = -m_position < frames ? -m_position : frames;
        ClearAudioBuffer(buffer, done, channels);
        m_position += done;
    }
    const long long end = m_file.IsOpen() ? GetEndSample() : 0;
    while (done < frames) {
        long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        // Frames past the end are silence; nothing is read beyond it.
        long long available = end - m_position;
        if (available < 0) available = 0;
        const long long wanted = n < available ? n : available;
        long long samples = 0;
        if (wanted > 0) {
            // The file is placed from the position each time, so a short read
            // never shifts later frames.
            m_file.Seek64(m_dataStart + m_frameSize * (unsigned long long)m_position);
            const size_t got = m_file.Read(ConversionBuffer(), size_t(wanted * m_frameSize));
            samples = (long long)(got / m_bytesPerSample);
            Convert(buffer + done * channels, samples);
        }
        float* rest = buffer + done * channels + samples;
        const long long restSamples = n * channels - samples;
        if (restSamples > 0) ClearAudioBuffer(rest, restSamples);
        m_position += n;
        done += n;
    }
}

