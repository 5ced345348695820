#pragma once
// FLAC metadata as the reader takes it from the file: block headers,
// STREAMINFO and the seek points of a SEEKTABLE (kept, not used).

#include <cstddef>
#include <cstdint>

class LReadFileRef;

// Reads exactly count bytes; false when the file ends or fails first.
bool LFLACReadBytes(LReadFileRef& file, unsigned char* bytes, size_t count);

class LFLACMetaDataBlockHeader {
public:
    enum : unsigned char { kStreamInfo = 0, kPadding = 1, kApplication = 2, kSeekTable = 3 };

    // The 32-bit big-endian header word; false when it cannot be read whole.
    bool Read(LReadFileRef& file);
    void SetWord(uint32_t word) { m_word = word; }

    bool GetLastFlag() const { return (m_word >> 31) != 0; }
    unsigned char GetBlockType() const { return static_cast<unsigned char>((m_word >> 24) & 0x7F); }
    uint32_t GetMetaDataLength() const { return m_word & 0xFFFFFF; }

private:
    uint32_t m_word = 0;
};

class LFLACMetaDataBlockStreamInfo {
public:
    // The 34 bytes of the block; false when they cannot be read whole.
    bool ReadBlock(LReadFileRef& file);
    // From the 34 bytes of the block.
    void Parse(const unsigned char block[34]);

    int GetSampleRate() const { return static_cast<int>(m_sampleRate); }
    unsigned char GetChannels() const { return m_channels; }
    unsigned char GetBitDepth() const { return m_bitsPerSample; }
    long long GetEndSample() const { return static_cast<long long>(m_totalSamples); }
    unsigned GetMinBlockSize() const { return m_minBlockSize; }
    unsigned GetMaxBlockSize() const { return m_maxBlockSize; }
    uint32_t GetMinFrameSize() const { return m_minFrameSize; }
    uint32_t GetMaxFrameSize() const { return m_maxFrameSize; }
    const unsigned char* GetMD5() const { return m_md5; }

private:
    uint16_t m_minBlockSize = 0;
    uint16_t m_maxBlockSize = 0;
    uint32_t m_minFrameSize = 0;
    uint32_t m_maxFrameSize = 0;
    uint32_t m_sampleRate = 0;
    unsigned char m_channels = 0;
    unsigned char m_bitsPerSample = 0;
    uint64_t m_totalSamples = 0;
    unsigned char m_md5[16] = {};
};

struct LFLACSeekPoint {
    uint64_t sampleNumber = 0;
    uint64_t streamOffset = 0;
    uint16_t frameSamples = 0;
};
