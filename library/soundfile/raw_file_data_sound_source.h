#pragma once
// A source of interleaved frames of one sample encoding, read straight from a
// region of an open file: from the file's position at construction to the
// end of the region (no further than the file holds at construction), or to
// the end of the file when the length is unknown (so a growing file grows the
// end). Missing data reads as silence; the position always advances by the
// whole request, also before the start and past the end.

#include <memory>

#include "library/sound/sound_source.h"
#include "library/soundfile/sample_formats.h"
#include "library/system/files/file_ref.h"

// Region lengths above this are unknown.
inline constexpr unsigned long long kLRawDataUnknownLength = 0xFFFFFF00ull;

class LRawFileDataSoundSourceBase : public LSoundSourceBase {
public:
    // Takes over the file's descriptor; error 4 when it is not open, error 3
    // for 0 bytes per sample.
    LRawFileDataSoundSourceBase(LReadFile& file, int sampleRate, unsigned char channels, float peak,
                                unsigned bytesPerSample, unsigned long long dataBytes);

    long long GetPositionSample() const override { return m_position; }
    // The known end, or what the file holds now.
    long long GetEndSample() const override;
    void Seek(long long frame) override;

    void Read(float* buffer, long long frames) override;

protected:
    // Converts `samples` stored samples from the conversion buffer into out.
    virtual void Convert(float* out, long long samples) = 0;
    virtual unsigned char* ConversionBuffer() = 0;

    LReadFile m_file;
    unsigned long long m_dataStart = 0;
    unsigned long long m_frameSize = 0;
    unsigned m_bytesPerSample;
    long long m_position = 0;
    long long m_end = -1;
};

template <class T>
class LRawFileDataSoundSource : public LRawFileDataSoundSourceBase {
public:
    LRawFileDataSoundSource(LReadFile& file, int sampleRate, unsigned char channels, unsigned long long dataBytes)
        : LRawFileDataSoundSourceBase(file, sampleRate, channels, T::GetPeak(), sizeof(T), dataBytes),
          m_buffer(new T[size_t(kLMaxAudioBufferFrames) * GetChannels()]) {}

protected:
    void Convert(float* out, long long samples) override { ConvertSamplesIn(out, m_buffer.get(), samples); }
    unsigned char* ConversionBuffer() override { return reinterpret_cast<unsigned char*>(m_buffer.get()); }

private:
    std::unique_ptr<T[]> m_buffer;
};
