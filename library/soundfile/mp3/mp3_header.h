#pragma once
// One MPEG audio layer III frame header, and the search for the next one.

#include <cstdint>

class LMP3ReadFile;

class LMP3Header {
public:
    // By the two version bits: 00 MPEG-2.5, 01 reserved, 10 MPEG-2, 11 MPEG-1.
    static constexpr int VersionTable[4] = {2, 3, 1, 0};
    // Layer III bit rates in bits per second by the 4-bit index: row 0 for
    // MPEG-1, row 1 for MPEG-2 and 2.5. Free format (0) and index 15 hold 0.
    static constexpr int BitRateTable[2][16] = {
        {0, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000,
         320000, 0},
        {0, 8000, 16000, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 144000, 160000,
         0}};
    static constexpr int SampleRateTable[4] = {44100, 48000, 32000, 44100};

    // Junk bytes without the sync bits that a search passes over before it gives up.
    static constexpr int kMaxJunkBytes = 20;

    int version = 0;          // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5, 3 reserved
    int protectionBit = 1;    // 0: a 16-bit CRC follows the header
    int bitRate = 0;          // bits per second
    int sampleRateIndex = 0;  // 0..2
    int paddingBit = 0;
    int mode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int modeExtension = 0;
    long long skipCount = 0;  // bytes the last ReadHeader passed over before the header

    // Searches from the file's offset for a layer III header, passing over
    // ID3v2 tags and bytes that carry the sync bits but fail the later tests;
    // gives up after more than 20 bytes without the sync bits or at the end
    // of the file. On success the file is just past the header and its CRC.
    bool ReadHeader(LMP3ReadFile& file);

    int GetSampleRate() const;
    bool IsMPEGVersion1() const { return version == 0; }
    bool IsStereo() const { return mode != 3; }
    int GetFrameLengthSamples() const { return IsMPEGVersion1() ? 1152 : 576; }
    // The frame's size in bytes, header included.
    int GetFrameLength() const;
    int GetSideInfoLength() const;
    // The bytes of the frame after its side information (may be negative for
    // a header that no encoder writes).
    int GetMainDataLength() const;
    void SetBitRate(int rate) { bitRate = rate; }

private:
    // Decodes a window that has the sync bits; false when a later test fails.
    bool Decode(const unsigned char window[4]);
};
