/*
 * Reads FLAC metadata from the file as big-endian fields: block header words and the 34-byte
 * STREAMINFO block.
 */
#include "library/soundfile/flac/flac_metadata.h"

#include <cstring>

#include "library/system/files/file_ref.h"

bool LFLACReadBytes(LReadFileRef& file, unsigned char* bytes, size_t count) {
    size_t got = 0;
    while (got < count) {
        const size_t r = file.Read(bytes + got, count - got);
        // A read of zero bytes ends the loop as end of file or failure; short reads are retried
        // for the rest.
        if (r == 0) return false;
        got += r;
    }
    return true;
}

bool LFLACMetaDataBlockHeader::Read(LReadFileRef& file) {
    unsigned char b[4];
    if (!LFLACReadBytes(file, b, 4)) return false;
    m_word = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    return true;
}

bool LFLACMetaDataBlockStreamInfo::ReadBlock(LReadFileRef& file) {
    unsigned char block[34];
    if (!LFLACReadBytes(file, block, sizeof block)) return false;
    Parse(block);
    return true;
}

void LFLACMetaDataBlockStreamInfo::Parse(const unsigned char b[34]) {
    m_minBlockSize = static_cast<uint16_t>((b[0] << 8) | b[1]);
    m_maxBlockSize = static_cast<uint16_t>((b[2] << 8) | b[3]);
    m_minFrameSize = (uint32_t(b[4]) << 16) | (uint32_t(b[5]) << 8) | b[6];
    m_maxFrameSize = (uint32_t(b[7]) << 16) | (uint32_t(b[8]) << 8) | b[9];
    uint64_t word = 0;
    // Bytes 10 to 17 form one 64-bit word: 20 bits of rate, 3 of channels minus one, 5 of bits
    // minus one and 36 of total samples; e.g. a channel field of 1 gives 2 channels.
    for (int i = 10; i < 18; ++i) word = (word << 8) | b[i];
    m_sampleRate = static_cast<uint32_t>(word >> 44);
    m_channels = static_cast<unsigned char>(((word >> 41) & 7) + 1);
    m_bitsPerSample = static_cast<unsigned char>(((word >> 36) & 31) + 1);
    m_totalSamples = word & 0xFFFFFFFFFull;
    memcpy(m_md5, b + 18, 16);
}
