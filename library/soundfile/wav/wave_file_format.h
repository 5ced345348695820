#pragma once
// The WAV layout this system writes and reads back. All numbers are
// little-endian. A 46-byte header ("RIFF", size, "WAVE", an 18-byte "fmt "
// chunk, "data", size) is followed by the samples. Data beyond 4 GB goes on
// in further "data" chunks directly after the first: the first holds at most
// 0xFFFFFFD8 bytes, each further one at most 0xFFFFFFF0, and every chunk but
// the last is full. While a file is being written its first data size reads
// 0xFFFFFFD9 (RIFF size 0xFFFFFFFF) and each further chunk size 0.

#include <cstdint>

class LWriteFileRef;

inline constexpr unsigned kLWavHeaderSize = 46;
inline constexpr unsigned kLWavChunkHeaderSize = 8;
inline constexpr uint64_t kLWavFirstChunkMax = 0xFFFFFFD8ull;
inline constexpr uint64_t kLWavFurtherChunkMax = 0xFFFFFFF0ull;
// The first data size of a file still being written.
inline constexpr uint32_t kLWavProvisionalSize = 0xFFFFFFD9u;
// A first data size at or above this marks a file still being written.
inline constexpr uint32_t kLWavStreamingMark = 0xFFFFFF01u;
// A RIFF size counts the bytes after the 8-byte RIFF header up to the end of
// the first data chunk's content: 38 bytes of header before it.
inline constexpr uint32_t kLWavRiffSizeOverData = 38;

inline constexpr uint16_t kLWaveFormatPCM = 0x0001;
inline constexpr uint16_t kLWaveFormatMSADPCM = 0x0002;
inline constexpr uint16_t kLWaveFormatIEEEFloat = 0x0003;
inline constexpr uint16_t kLWaveFormatALaw = 0x0006;
inline constexpr uint16_t kLWaveFormatMuLaw = 0x0007;
inline constexpr uint16_t kLWaveFormatIMAADPCM = 0x0011;
inline constexpr uint16_t kLWaveFormatTrueSpeech = 0x0022;
inline constexpr uint16_t kLWaveFormatGSM610 = 0x0031;
inline constexpr uint16_t kLWaveFormatG726 = 0x0045;
inline constexpr uint16_t kLWaveFormatMP3 = 0x0055;
inline constexpr uint16_t kLWaveFormatExtensible = 0xFFFE;

// The format record that writes the header.
class LWaveFileFormat {
public:
    // Block align = channels × (1 up to 8 bits, 2 for 9..16, 4 above);
    // bytes per second = rate × block align.
    LWaveFileFormat(int sampleRate, unsigned char channels, unsigned short bits);

    int GetSampleRate() const { return m_sampleRate; }
    unsigned short GetChannels() const { return m_channels; }
    unsigned short GetBitsPerSample() const { return m_bitsPerSample; }
    unsigned short GetBlockAlign() const { return m_blockAlign; }
    uint32_t GetBytesPerSecond() const { return m_bytesPerSecond; }

    static unsigned GetPCMHeaderSize() { return kLWavHeaderSize; }
    static unsigned GetDataChunkHeaderSize() { return kLWavChunkHeaderSize; }

    // The 46-byte header with this first data size (RIFF size = it + 38).
    // True when all of it was written.
    bool WritePCMHeader(LWriteFileRef& file, uint32_t dataSize) const;
    // The provisional header of a file still being written.
    bool WritePCMHeader(LWriteFileRef& file) const { return WritePCMHeader(file, kLWavProvisionalSize); }

private:
    uint16_t m_formatTag = kLWaveFormatPCM;
    uint16_t m_channels;
    int32_t m_sampleRate;
    uint32_t m_bytesPerSecond;
    uint16_t m_blockAlign;
    uint16_t m_bitsPerSample;
    uint16_t m_extraFormatBytes = 0;
};

// The byte offset in a file of this layout at which frame `frame` starts; a
// frame exactly at the end of a chunk lies before the next header.
uint64_t LWavGetPositionFileOffset(long long frame, uint64_t frameSize);
// The data bytes that a file of this layout holds before byte `offset`
// (headers not counted).
uint64_t LWavDataBytesBeforeOffset(uint64_t offset);

// RIFF chunks are padded to an even length.
inline bool LRiffDataNeedsPadByte(unsigned long long size) {
    return (size & 1) != 0;
}

// For 12 bytes that are not "RIFF", size, "WAVE": the size rounded up to
// even, less the 4 bytes already read after the chunk header. False (stop
// looking) when the rounded size is 4 or less.
bool LWavSkipToNextChunk(unsigned int& size);

// A Windows GUID, compared field by field.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
bool operator==(const GUID& a, const GUID& b);

// The little-endian readers of header fields.
inline uint16_t LWavGetUInt16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t LWavGetUInt32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// The GUID stored at p (its first three fields little-endian).
GUID LWavGetGUID(const unsigned char* p);
