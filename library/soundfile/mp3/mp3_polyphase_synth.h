#pragma once
// The polyphase synthesis filter bank of ISO/IEC 11172-3: 32 subband samples
// of one time slot become 32 output samples per channel. Output integers are
// the samples × 2^19, truncated toward zero (and held within 32 bits).

#include <array>

#include "library/foundation/aligned_array.h"

class LMP3PolyphaseSynth {
public:
    static constexpr int kScale = 524288;  // 2^19
    static constexpr int kHalf = 2048;     // V values per channel, twice the 1024 needed
    // The synthesis window of the standard (512 coefficients).
    static const std::array<float, 512> D;

    // Also builds the process-wide lookup tables.
    LMP3PolyphaseSynth();

    // subbands: channel 0's 32 samples, then channel 1's. Writes 32 samples
    // per channel, interleaved when stereo.
    void Synthesize(const float* subbands, int* out, bool stereo);
    void Reset();

private:
    // Writes V at v and the channel's 32 windowed sums.
    void SynthesizeChannel(const float* subbands, float* v, float* sums);

    LAlignedArray<16, float> m_buffer;  // 2 × kHalf
    int m_writeIndex = 0;
};
