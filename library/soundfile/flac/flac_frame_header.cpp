/*
 * Parses a FLAC frame header from the bit reader, keeping block size, channel count, assignment
 * and bit depth and reading past the other fields; m_valid is set only when every field has read.
 */
#include "library/soundfile/flac/flac_frame_header.h"

#include "library/soundfile/flac/flac_bit_reader.h"

bool LFLACFrameHeader::Read(LBitReader& reader) {
    m_valid = false;
    unsigned int word = 0;
    if (!reader.Read(word, 32)) return false;
    // The top 14 bits of the first word must be the sync code.
    if ((word >> 18) != 0x3FFE) return false;

    const unsigned sizeCode = (word >> 12) & 15;
    const unsigned rateCode = (word >> 8) & 15;
    const unsigned channelCode = (word >> 4) & 15;
    const unsigned depthCode = (word >> 1) & 7;
    // Reserved codes are rejected: size 0, rate 15 and channel codes 11 to 15.
    if (sizeCode == 0 || rateCode == 15 || channelCode > 10) return false;

    // E.g. size code 3 gives 576 << 1 = 1152 and code 15 gives 256 << 7 = 32768; codes 6 and 7 are
    // read after the coded number.
    if (sizeCode == 1) m_blockSamples = 192;
    else if (sizeCode <= 5) m_blockSamples = 576LL << (sizeCode - 2);
    else if (sizeCode >= 8) m_blockSamples = 256LL << (sizeCode - 8);

    if (channelCode <= 7) {
        m_channels = static_cast<unsigned char>(channelCode + 1);
        m_assignment = kIndependent;
    } else {
        m_channels = 2;
        // Channel codes 8, 9 and 10 become assignments 1, 2 and 3.
        m_assignment = static_cast<unsigned char>(channelCode - 7);
    }
    static const unsigned char kDepths[8] = {0, 8, 12, 0, 16, 20, 24, 0};
    // Zero table entries take the depth from STREAMINFO.
    m_bitDepth = kDepths[depthCode] != 0 ? kDepths[depthCode] : m_info.GetBitDepth();

    // The coded sample or frame number: 1 to 6 bytes, UTF-8 style.
    unsigned int first = 0;
    if (!reader.Read(first, 8)) return false;
    int continuation = 0;
    // The leading ones of the first byte count the continuation bytes, e.g. 0xC5 has one; the
    // number itself is discarded.
    if ((first & 0x80) == 0) continuation = 0;
    else if ((first & 0xE0) == 0xC0) continuation = 1;
    else if ((first & 0xF0) == 0xE0) continuation = 2;
    else if ((first & 0xF8) == 0xF0) continuation = 3;
    else if ((first & 0xFC) == 0xF8) continuation = 4;
    else if ((first & 0xFE) == 0xFC) continuation = 5;
    else return false;
    for (int i = 0; i < continuation; ++i) {
        unsigned int byte = 0;
        if (!reader.Read(byte, 8)) return false;
    }

    unsigned int extra = 0;
    if (sizeCode == 6) {
        if (!reader.Read(extra, 8)) return false;
        m_blockSamples = extra + 1;
    } else if (sizeCode == 7) {
        if (!reader.Read(extra, 16)) return false;
        m_blockSamples = extra + 1;
    }
    // Rate codes 12 to 14 carry an explicit rate that is skipped.
    if (rateCode == 12) {
        if (!reader.Read(extra, 8)) return false;
    } else if (rateCode == 13 || rateCode == 14) {
        if (!reader.Read(extra, 16)) return false;
    }
    unsigned int crc = 0;
    if (!reader.Read(crc, 8)) return false;
    m_valid = true;
    return true;
}
