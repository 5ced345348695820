/*
 * Writes the fixed 46-byte PCM header of the multi-chunk WAV layout and converts between frame
 * positions and file offsets in it, with helpers for stepping over RIFF chunks and reading GUIDs.
 * LWaveFileFormat derives block align and byte rate from its constructor's arguments and writes
 * its fields through the little-endian writers below. LWavGetPositionFileOffset and
 * LWavDataBytesBeforeOffset undo each other over the same chunk limits.
 */
#include "library/soundfile/wav/wave_file_format.h"

#include <cstring>

#include "library/system/files/file_ref.h"

namespace {

void PutUInt16(unsigned char* p, uint16_t value) {
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>(value >> 8);
}

void PutUInt32(unsigned char* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

LWaveFileFormat::LWaveFileFormat(int sampleRate, unsigned char channels, unsigned short bits)
    : m_channels(channels), m_sampleRate(sampleRate), m_bitsPerSample(bits) {
    // Example: 16-bit stereo at 44100 gives block align 2 × 2 = 4 and 176400 bytes per second,
    // while 24 bits takes 4 bytes a sample.
    const unsigned bytes = bits <= 8 ? 1 : bits <= 16 ? 2 : 4;
    m_blockAlign = static_cast<uint16_t>(channels * bytes);
    m_bytesPerSecond = static_cast<uint32_t>(sampleRate) * m_blockAlign;
}

bool LWaveFileFormat::WritePCMHeader(LWriteFileRef& file, uint32_t dataSize) const {
    const uint16_t bytesPerSample = m_bitsPerSample / 8;
    unsigned char header[kLWavHeaderSize];
    // Offsets: RIFF size at 4, the format fields from 20, extra size at 36, "data" at 38 and its
    // size at 42, 46 bytes in all.
    memcpy(header, "RIFF", 4);
    PutUInt32(header + 4, dataSize + kLWavRiffSizeOverData);
    memcpy(header + 8, "WAVEfmt ", 8);
    PutUInt32(header + 16, 18);
    PutUInt16(header + 20, m_formatTag);
    PutUInt16(header + 22, m_channels);
    PutUInt32(header + 24, static_cast<uint32_t>(m_sampleRate));
    PutUInt32(header + 28, static_cast<uint32_t>(m_sampleRate) * m_channels * m_bitsPerSample / 8);
    PutUInt16(header + 32, static_cast<uint16_t>(bytesPerSample * m_channels));
    PutUInt16(header + 34, static_cast<uint16_t>(8 * bytesPerSample));
    PutUInt16(header + 36, m_extraFormatBytes);
    memcpy(header + 38, "data", 4);
    PutUInt32(header + 42, dataSize);
    return file.Write(header, sizeof header) == sizeof header;
}

uint64_t LWavGetPositionFileOffset(long long frame, uint64_t frameSize) {
    uint64_t bytes = frame > 0 ? uint64_t(frame) * frameSize : 0;
    uint64_t offset = kLWavHeaderSize;
    // Example: bytes = kLWavFirstChunkMax + 10 passes the full first chunk and the next 8-byte
    // header, giving 46 + 0xFFFFFFD8 + 8 + 10. Bytes exactly equal to the maximum stay before that
    // header.
    if (bytes > kLWavFirstChunkMax) {
        offset += kLWavChunkHeaderSize + kLWavFirstChunkMax;
        bytes -= kLWavFirstChunkMax;
        while (bytes > kLWavFurtherChunkMax) {
            offset += kLWavChunkHeaderSize + kLWavFurtherChunkMax;
            bytes -= kLWavFurtherChunkMax;
        }
    }
    return offset + bytes;
}

uint64_t LWavDataBytesBeforeOffset(uint64_t offset) {
    if (offset <= kLWavHeaderSize) return 0;
    uint64_t rest = offset - kLWavHeaderSize;
    if (rest <= kLWavFirstChunkMax) return rest;
    uint64_t total = kLWavFirstChunkMax;
    rest -= kLWavFirstChunkMax;
    // A rest of 8 or less falls inside a chunk header, so only the full chunks before it count.
    while (rest > kLWavChunkHeaderSize) {
        rest -= kLWavChunkHeaderSize;
        if (rest <= kLWavFurtherChunkMax) return total + rest;
        total += kLWavFurtherChunkMax;
        rest -= kLWavFurtherChunkMax;
    }
    return total;
}

bool LWavSkipToNextChunk(unsigned int& size) {
    // Example: size 9 rounds up to 10 and leaves 6 to skip, while size 3 rounds up to 4 and gives
    // false.
    const unsigned int rounded = (size + 1) & ~1u;
    if (rounded <= 4) return false;
    size = rounded - 4;
    return true;
}

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && memcmp(a.Data4, b.Data4, 8) == 0;
}

GUID LWavGetGUID(const unsigned char* p) {
    GUID guid;
    guid.Data1 = LWavGetUInt32(p);
    guid.Data2 = LWavGetUInt16(p + 4);
    guid.Data3 = LWavGetUInt16(p + 6);
    memcpy(guid.Data4, p + 8, 8);
    return guid;
}
