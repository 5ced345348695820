#pragma once
// GSM 06.10 sound sources: headerless ".gsm" files of 33-byte frames
// (LGSMFileSource, 8000 Hz) and WAV data of format 0x31 in 65-byte blocks of
// two frames (LGSMWaveSource). Reading decodes block after block with one
// decoder state; a seek restarts a fresh decoder at the block holding the
// target. Positions before 0 and past the end read as silence.

#include <cstdint>

#include "library/sound/sound_source.h"
#include "library/soundfile/gsm/gsm_decoder.h"
#include "library/system/files/file_ref.h"

// What both containers share: blocks of blockBytes decoding to blockSamples.
class LGSMBlockSource : public LSoundSourceBase {
public:
    static constexpr int kMaxBlockSamples = 320;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long position) override;

protected:
    LGSMBlockSource(int sampleRate, float peak, int blockBytes, int blockSamples);
    // Reads the next block from the file (zeros where the file ends) and decodes it.
    void DecodeNextBlock(float* out);
    virtual void DecodeBlock(const unsigned char* block, float* out) = 0;
    virtual LReadFile& File() = 0;

    LGSMDecoder m_decoder;
    float m_held[kMaxBlockSamples] = {};
    long long m_heldOffset;
    uint64_t m_dataStart = 0;
    long long m_position = 0;
    long long m_end = 0;

private:
    int m_blockBytes;
    int m_blockSamples;
};

class LGSMFileSource : public LGSMBlockSource {
public:
    // Error 4 when the path cannot be opened; a trailing part frame is not played.
    explicit LGSMFileSource(const char* path);

protected:
    void DecodeBlock(const unsigned char* block, float* out) override { m_decoder.DecodeFrameNormal(block, out); }
    LReadFile& File() override { return m_file; }

private:
    LSharedReadFile m_file;
};

class LGSMWaveSource : public LGSMBlockSource {
public:
    // Takes over the file's descriptor at the first data byte; a data size
    // above 0xFFFFFF00 is the rest of the file.
    LGSMWaveSource(LReadFile& file, unsigned int dataSize, int sampleRate);

protected:
    void DecodeBlock(const unsigned char* block, float* out) override { m_decoder.DecodeFrameWave(block, out); }
    LReadFile& File() override { return m_file; }

private:
    LReadFile m_file;
};

class LGSMFile {
public:
    static LSoundSource OpenSource(const char* path);
};

LSoundSource LGSMWaveOpenSource(LReadFile& file, unsigned int dataSize, int sampleRate);
