#pragma once
// White noise from a shared table of 128 random bytes, filled once per
// process by the first generator made. A generator first delivers the table
// itself, then runs of 64 to 128 table bytes re-keyed by an exclusive or, so
// every generator produces the same sequence. Samples lie in [-1, 127/128].

#include <cstdint>

class LWhiteNoise {
public:
    static constexpr int kTableSize = 128;

    LWhiteNoise();

    void CreateWhiteNoise(float* out, long long n);
    void CreateWhiteNoise(double* out, long long n);

    static const unsigned char* GetTable() { return uRandomBuffer; }

private:
    // The next sample, times 128.
    int Next();

    static unsigned char uRandomBuffer[kTableSize];

    uint64_t m_readIndex = 0;
    uint64_t m_keyIndex = 0;
    unsigned char m_key = 0;
};
