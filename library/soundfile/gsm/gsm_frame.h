#pragma once
// The 76 parameters of one GSM 06.10 full-rate frame (260 bits) and their
// two packings: the 33-byte frame of ".gsm" files (a 4-bit signature, then
// the bits from the most significant bit of each byte) and the 65-byte block
// of WAV format 0x31 (two frames, bits from the least significant bit).

#include <cstdint>

struct LGSMSubFrame {
    int16_t Nc = 0;
    int16_t bc = 0;
    int16_t Mc = 0;
    int16_t xmaxc = 0;
    int16_t xMc[13] = {};
};

class LGSMFrame {
public:
    static constexpr int kNormalBytes = 33;
    static constexpr int kWaveBytes = 65;
    static constexpr int kSamples = 160;

    // A 33-byte frame.
    void DecodeNormal(const unsigned char* frame);
    // The first frame of a 65-byte block, and the second (from byte 32, past its low 4 bits).
    void DecodeWave1(const unsigned char* block);
    void DecodeWave2(const unsigned char* block);

    int16_t LARc[8] = {};
    LGSMSubFrame sub[4];
};
