#pragma once
// The IMA (DVI) ADPCM decoder state and its reference step: each 4-bit code
// moves the predictor by a step that the code's bits scale, and the step
// index follows the code's magnitude.

#include <cstdint>

class LIMAADPCM {
public:
    static const int16_t kStepTable[89];
    static const int8_t kIndexTable[16];

    // The new predictor × 16 (a 20-bit sample). Codes above 15 keep their low 4 bits.
    int DecodeSample(unsigned char code);
    // The low nibble, then the high nibble of a byte.
    int Decode1(unsigned char byte) { return DecodeSample(byte & 15); }
    int Decode2(unsigned char byte) { return DecodeSample(byte >> 4); }
    // The index is held within 0..88.
    void ResetPredictAndStep(int predictor, int index);
    void Reset() { m_predictor = m_index = 0; }

    int GetPredictor() const { return m_predictor; }
    int GetStepIndex() const { return m_index; }

private:
    int32_t m_predictor = 0;
    int32_t m_index = 0;
};
