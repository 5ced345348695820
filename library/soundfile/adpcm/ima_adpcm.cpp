/*
 * Decodes IMA ADPCM codes one at a time against a predictor and step index kept between calls,
 * using the step and index-change tables.
 */
#include "library/soundfile/adpcm/ima_adpcm.h"

const int16_t LIMAADPCM::kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int8_t LIMAADPCM::kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

namespace {

int Clamp(int v, int low, int high) {
    return v < low ? low : (v > high ? high : v);
}

}  // namespace

int LIMAADPCM::DecodeSample(unsigned char code) {
    code &= 15;
    const int step = kStepTable[m_index];
    // The difference is step/8, plus step, step/2 and step/4 for bits 4, 2 and 1: at index 0 (step
    // 7), code 5 gives 0 + 7 + 1 = 8, and the index moves by 4.
    int difference = step >> 3;
    if (code & 4) difference += step;
    if (code & 2) difference += step >> 1;
    if (code & 1) difference += step >> 2;
    if (code & 8) difference = -difference;
    // The predictor stays a 16-bit value and the index stays inside the table.
    m_predictor = Clamp(m_predictor + difference, -32768, 32767);
    m_index = Clamp(m_index + kIndexTable[code], 0, 88);
    return m_predictor * 16;
}

void LIMAADPCM::ResetPredictAndStep(int predictor, int index) {
    m_predictor = predictor;
    m_index = Clamp(index, 0, 88);
}
