#pragma once
// Writes layer III frames bit by bit from chosen side information, scale
// factors and quantized lines, so that tests can give the decoder what no
// encoder at hand produces: intensity stereo, mixed blocks, overlong
// big_values, count1 data that overruns its granule, a reservoir that is
// not there.
//
// Every big-value region is coded with the granule's one table, so that the
// region boundaries need not be known here; lines are given in bitstream
// order (for short blocks: band by band, window by window).

#include <vector>

#include "tests/library/soundfile/mp3/mp3_test_support.h"

namespace mp3_test {

class BitWriter {
public:
    void Put(unsigned value, int bits);
    int GetBitCount() const { return m_bits; }
    // The bytes written, the last one filled with 0 bits.
    const Bytes& GetBytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_bits = 0;
};

struct GranuleSpec {
    int blockType = 0;  // with window switching when not 0
    int mixed = 0;
    int table = 1;  // big-value table for all three regions
    int globalGain = 210;
    int scalefacCompress = 0;  // 4 bits (MPEG-1) or 9 bits (MPEG-2; 8 for an intensity right channel)
    int intensityScale = 0;    // MPEG-2 intensity right channel only
    int scalefacScale = 0;
    int preflag = 0;  // MPEG-1 only
    int count1Table = 0;
    int subblockGain[3] = {0, 0, 0};
    int region0Count = 15;
    int region1Count = 7;
    // Scale factors in stream order with the bit count of each.
    std::vector<int> scaleFactors;
    std::vector<int> scaleFactorBits;
    // Quantized lines in bitstream order: pairs up to bigValues × 2, then
    // count1 quadruples (values -1, 0 or 1) up to count1Lines.
    std::vector<int> lines;
    int bigValues = 0;
    int count1Lines = 0;
    // Bits taken off part2_3_length, so that the last coded bits lie beyond it.
    int part23Shortfall = 0;
    // Overrides big_values in the side information (the coded pairs stay).
    int bigValuesField = -1;
};

struct FrameSpec {
    bool mpeg1 = true;
    int sampleRateIndex = 0;  // 44.1 kHz (MPEG-1) or 22.05 kHz (MPEG-2)
    int bitRateIndex = 9;     // 128 kbit/s (MPEG-1), 80 kbit/s (MPEG-2)
    int mode = 0;             // 0 stereo, 1 joint stereo, 3 mono
    int modeExtension = 0;
    int mainDataBegin = 0;
    // [granule][channel]; MPEG-2 uses granule 0 only.
    GranuleSpec granules[2][2];
};

// One whole frame, padded with zero bytes to its length. Fails the calling
// test when the main data does not fit.
Bytes WriteFrame(const FrameSpec& spec);

// A file of `count` copies of the frame.
Bytes RepeatFrame(const FrameSpec& spec, int count);

}  // namespace mp3_test
