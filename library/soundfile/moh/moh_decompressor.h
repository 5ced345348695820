#pragma once
// The decoder of one part of a MOH file: groups of eight values, each group
// with its own bit width (4 bits, then 8 values of that width, most
// significant bit first), every value a correction to a prediction from the
// previous samples; a running checksum byte closes the part. Input may come
// in chunks: the state carries over from one call to the next.

#include <cstdint>

#include "library/system/files/file_ref.h"

class LMOHDecompressor {
public:
    static constexpr int kBufferSamples = 4096;
    static constexpr unsigned char kChecksumStart = 125;

    // Starts a part of `count` samples with the 8-bit or the 11-bit predictor.
    void Reset(unsigned count, bool eightBit);
    // Decodes from the bytes and writes 16-bit samples to output; answers
    // the bytes used (at most length). The checksum byte is taken once every
    // sample is decoded, also at a later call when these bytes end first.
    short Ucp(const unsigned char* bytes, short length, LWriteFileRef& output);

    // No sample of the part is left and its checksum byte has been taken.
    bool Finished() const { return m_samplesLeft == 0 && m_checksumTaken; }
    // The checksum byte differed.
    bool Error() const { return m_error; }

private:
    int16_t Predict(int v);
    unsigned TakeBits(unsigned count);
    void Flush(LWriteFileRef& output);

    bool m_error = false;
    bool m_checksumTaken = false;
    uint32_t m_bits = 0;
    unsigned char m_bitsAvailable = 0;
    unsigned char m_groupLeft = 0;
    unsigned char m_width = 0;
    int16_t m_e = 0, m_d = 0, m_c = 0, m_b = 0;
    unsigned char m_checksum = kChecksumStart;
    uint32_t m_samplesLeft = 0;
    bool m_eightBit = true;
    int16_t m_buffer[kBufferSamples] = {};
    int m_buffered = 0;
};
