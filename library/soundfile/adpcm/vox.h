#pragma once
// The Dialogic (OKI) ADPCM decoder of VOX files. Each code adds
// step × (2m + 1) × 16 with the code's sign (m = code & 7) and leaks 1/64 of
// the previous value; the value is not clamped.

#include <cstdint>

class LVox {
public:
    static const int StepTable[49];
    static const int CodeTable[16];
    static const int StepAdjustTable[16];

    // The sample of one 4-bit code, full scale about 1.0.
    float DecodeSample(unsigned char code);
    void Reset() { m_index = m_value = 0; }

    int GetStepIndex() const { return m_index; }
    int GetValue() const { return m_value; }

private:
    int32_t m_index = 0;
    int32_t m_value = 0;
};
