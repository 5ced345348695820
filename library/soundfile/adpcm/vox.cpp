/*
 * Decodes Dialogic ADPCM codes one at a time, keeping the step index and running value between
 * calls.
 */
#include "library/soundfile/adpcm/vox.h"

const int LVox::StepTable[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,   50,   55,   60,   66,  73,
                                 80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337,
                                 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};

const int LVox::CodeTable[16] = {16, 48, 80, 112, 144, 176, 208, 240, -16, -48, -80, -112, -144, -176, -208, -240};

const int LVox::StepAdjustTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

float LVox::DecodeSample(unsigned char code) {
    code &= 15;
    // The index is clamped here before use, as the previous code's adjustment can leave it outside
    // 0..48.
    if (m_index < 0) m_index = 0;
    if (m_index > 48) m_index = 48;
    m_value = m_value + StepTable[m_index] * CodeTable[code] - m_value / 64;
    m_index += StepAdjustTable[code];
    return static_cast<float>(m_value / 131072.0 * 0.251188636);
}
