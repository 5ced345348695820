#pragma once
// The WAV reader's source for 8- and 16-bit PCM. It reads the multi-chunk
// layout beyond 4 GB and follows a file that is still being written: while
// the first data size is provisional the end grows with the file, and once
// the writer has stored the final sizes the end is fixed for good.
//
// Sizes that claim more than the file holds are read up to the real end of
// the data and never past it; chunks after the data are never read as audio.

#include <memory>
#include <vector>

#include "library/sound/sound_source.h"
#include "library/soundfile/sample_formats.h"
#include "library/system/files/file_ref.h"

// The content of one data chunk: [start, end) in file bytes, and the data
// bytes of the chunks before it.
struct LWavDataHeaderPosition {
    uint64_t start;
    uint64_t end;
    uint64_t dataBefore;
};

class LSRCPCMFileBase : public LSoundSourceBase {
public:
    // The file stands at the first sample of the first data chunk, whose
    // stored size is dataSize. Takes over the descriptor.
    LSRCPCMFileBase(LReadFile& file, int sampleRate, unsigned char channels, float peak, unsigned bytesPerSample,
                    uint32_t dataSize);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    // While the file is being written: what it holds now.
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    bool IsStreaming() const override { return m_end < 0; }

    const std::vector<LWavDataHeaderPosition>& GetChunks() const { return m_chunks; }

protected:
    virtual void Convert(float* out, long long samples) = 0;
    virtual unsigned char* ConversionBuffer() = 0;

private:
    // Indexes the data chunks from the first, whose stored size is firstSize.
    void ReadChunkList(uint32_t firstSize) const;
    // Adds the chunks whose headers follow the last one indexed; true when
    // one of them is still being filled (stored size 0).
    bool IndexFurtherChunks() const;
    void AddChunk(uint64_t start, uint64_t end) const;
    // The data bytes the file holds now, taking in chunk headers that the
    // writer has put down since the last look; fixes the end once the writer
    // has finished.
    uint64_t StreamingDataBytes() const;
    // The last chunk whose field (its start in the file, or its data before
    // it) is at most value, by binary search; the first when none is.
    size_t FindChunk(uint64_t LWavDataHeaderPosition::*field, uint64_t value) const;
    // Gathers up to `bytes` data bytes starting at data offset `from`;
    // returns how many could be read.
    uint64_t ReadData(unsigned char* out, uint64_t from, uint64_t bytes);

    // A growing file learns of new chunks and of its final sizes when it is
    // asked for its end, so these change then.
    mutable LReadFile m_file;
    mutable std::vector<LWavDataHeaderPosition> m_chunks;
    // The first chunk's stored size when the chunks were indexed: the writer
    // changes it once it stores the final sizes.
    mutable uint32_t m_indexedFirstSize = 0;
    mutable long long m_end = 0;
    uint64_t m_dataStart = 0;
    uint64_t m_frameSize = 0;
    unsigned m_bytesPerSample;
    long long m_position = 0;
};

template <class T>
class LSRCPCMFile : public LSRCPCMFileBase {
public:
    LSRCPCMFile(LReadFile& file, int sampleRate, unsigned char channels, uint32_t dataSize)
        : LSRCPCMFileBase(file, sampleRate, channels, T::GetPeak(), sizeof(T), dataSize),
          m_buffer(new T[size_t(kLMaxAudioBufferFrames) * GetChannels()]) {}

protected:
    void Convert(float* out, long long samples) override { ConvertSamplesIn(out, m_buffer.get(), samples); }
    unsigned char* ConversionBuffer() override { return reinterpret_cast<unsigned char*>(m_buffer.get()); }

private:
    std::unique_ptr<T[]> m_buffer;
};
