#pragma once
// Mono IMA ADPCM inside WAV files (format 0x11) as a sound source. Each block
// starts with a 4-byte header whose predictor is the block's first sample,
// followed by 4-bit codes, two a byte, the low nibble first.

#include <cstdint>
#include <memory>

#include "library/sound/sound_source.h"
#include "library/soundfile/adpcm/ima_adpcm.h"
#include "library/system/files/file_ref.h"

class LIMASoundSource : public LSoundSourceBase {
public:
    static constexpr unsigned kMinBlockSize = 4;
    static constexpr unsigned kMaxBlockSize = 32768;

    // Takes over the file's descriptor; the file stands at the first block. A
    // data size of 0xFFFFFFFF is the rest of the file.
    LIMASoundSource(LReadFile& file, unsigned int dataSize, int sampleRate, unsigned int blockAlign);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long frame) override;

    unsigned GetBlockSize() const { return m_blockSize; }
    long long GetSamplesPerBlock() const { return m_samplesPerBlock; }

private:
    // Decodes count samples from the current point of the stream into out.
    void Decode(int32_t* out, long long count);
    bool NextByte(unsigned char& byte);
    void ReadPiece(float* buffer, long long frames);

    LIMAADPCM m_decoder;
    LReadFile m_file;
    uint64_t m_dataStart = 0;
    unsigned m_blockSize = kMinBlockSize;
    long long m_samplesPerBlock = 1;
    long long m_position = 0;
    long long m_end = 0;
    long long m_samplesLeft = 0;
    unsigned char m_savedByte = 0;
    bool m_nibblePending = false;
    std::unique_ptr<int32_t[]> m_output;
    unsigned char m_bytes[512] = {};
    unsigned m_bytesHeld = 0;
    unsigned m_bytesUsed = 0;
};

// One channel: the IMA source; any other count: error source 7.
LSoundSource LIMAWaveOpenSource(LReadFile& file, unsigned int dataSize, int sampleRate, unsigned char channels,
                                unsigned int blockAlign);
