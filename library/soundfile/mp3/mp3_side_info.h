#pragma once
// The side information of a layer III frame: per granule and channel, how
// its main data is coded. LMP3SIBitStream reads it from the file.

#include <cstdint>

class LMP3ReadFile;

struct LMP3SideInfo {
    int granule = 0;
    int channel = 0;
    // Scale-factor selection bits (MPEG-1 only): held by the second
    // granule's record; the first granule's are 0.
    int scfsi[4] = {0, 0, 0, 0};
    int part23Length = 0;
    int bigValues = 0;
    int globalGain = 0;
    int scalefacCompress = 0;
    // The last bit of the 9-bit scalefac_compress of an MPEG-2 intensity-coded
    // right channel; 2 when there is none.
    int intensityScale = 2;
    int blockType = 0;
    int mixedBlockFlag = 0;
    int tableSelect[3] = {0, 0, 0};
    int subblockGain[3] = {0, 0, 0};  // multiplied by 4
    int region0Count = 0;
    int region1Count = 0;
    int preflag = 0;
    int scalefacScale = 0;
    int count1TableSelect = 0;
};

class LMP3SIBitStream {
public:
    static constexpr int kMaxBytes = 32;

    // Reads `length` bytes (at most 32) of side information from the file;
    // bytes the file does not have read as 0.
    LMP3SIBitStream(LMP3ReadFile& file, unsigned short length);

    bool IsComplete() const { return m_complete; }
    // Most significant bit first.
    unsigned GetBits(signed char n);       // up to 16 bits
    unsigned GetBitsShort(signed char n);  // up to 9 bits
    unsigned GetBits1() { return GetBits(1); }
    void SkipBits(signed char n) { m_bitPosition = int16_t(m_bitPosition + n); }

private:
    int16_t m_bitPosition = 0;
    unsigned char m_bytes[kMaxBytes + 4] = {};
    bool m_complete = false;
};
