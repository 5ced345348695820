#include "library/sound/conversion/brown_noise.h"

LBrownNoise::LBrownNoise(int sampleRate) : m_lowPass(kCutoff, sampleRate) {}

void LBrownNoise::CreateNoise(long long n) {
    // The buffer holds one block: a longer request is cut to it.
    if (n > kBufferSize) n = kBufferSize;
    if (n < 0) n = 0;
    m_white.CreateWhiteNoise(m_buffer.get(), n);
    m_lowPass.Filter(m_buffer.get(), n);
    m_count = n;
    Normalize();
}
