#pragma once
// The WAV writer: a sink that stores 8- or 16-bit PCM frames, keeps the file
// readable while it grows (provisional header) and finishes the header when
// its last handle is released. Past 4 GB the data goes on in further chunks
// (wave_file_format.h).
//
// The header never claims more than the file holds: a write that reaches the
// disk only in part sets the error flag and counts only the whole frames
// written, and the final sizes are limited to the data the file really has.

#include <memory>

#include "library/sound/sound_sink.h"
#include "library/soundfile/sample_formats.h"
#include "library/soundfile/wav/wave_file_format.h"
#include "library/system/files/file_ref.h"

class LSNKPCMFileBase : public LSoundSinkBase {
public:
    // Opens (or creates) the file and writes the provisional header. A start
    // frame above 0 keeps that many frames of an existing recording and
    // appends after them; a shorter file is kept whole and appended to.
    LSNKPCMFileBase(const char* path, int sampleRate, unsigned char channels, unsigned bytesPerSample,
                    long long startFrame);
    // Finishes the header and closes the file.
    ~LSNKPCMFileBase() override;

    // Cuts the file back to a frame already written; later frames are ignored.
    void Seek(long long frame) override;

    long long GetPosition() const { return m_position; }
    uint64_t GetFrameSize() const { return m_frameSize; }
    uint64_t GetPositionFileOffset(long long frame) const { return LWavGetPositionFileOffset(frame, m_frameSize); }
    // The data bytes that fit before the next chunk header must be written.
    uint64_t GetOffsetToNextHeader() const;

    bool WriteRIFF(bool final);
    bool WriteDataChunkHeader(uint32_t size);
    bool WriteExtraDataChunkHeaders(uint64_t bytes);

protected:
    // Writes the converted bytes of `frames` frames, putting a chunk header
    // where the layout needs one.
    void WriteConverted(const unsigned char* bytes, long long frames);

    LSharedReadWriteFile m_file;
    uint64_t m_bytesPerSample;
    uint64_t m_frameSize;

private:
    // Frames whose bytes all lie in the file now.
    long long FramesInFile() const;
    LWaveFileFormat Format() const;
};

template <class T>
class LSNKPCMFile : public LSNKPCMFileBase {
public:
    LSNKPCMFile(const char* path, int sampleRate, unsigned char channels, long long startFrame)
        : LSNKPCMFileBase(path, sampleRate, channels, sizeof(T), startFrame),
          m_buffer(new T[size_t(kLMaxAudioBufferFramesForSinks) * GetChannels()]) {}

    // Blocks longer than 8192 frames are written in pieces.
    void Write(const float* buffer, long long frames) override {
        if (buffer == nullptr) return;
        const long long channels = GetChannels();
        for (long long done = 0; done < frames;) {
            const long long n = frames - done < kLMaxAudioBufferFramesForSinks ? frames - done
                                                                               : kLMaxAudioBufferFramesForSinks;
            ConvertSamplesOut(m_buffer.get(), buffer + done * channels, n * channels);
            WriteConverted(reinterpret_cast<const unsigned char*>(m_buffer.get()), n);
            done += n;
        }
    }

private:
    static constexpr long long kLMaxAudioBufferFramesForSinks = 8192;
    std::unique_ptr<T[]> m_buffer;
};
