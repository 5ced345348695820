#pragma once
// Brown noise: white noise through a one-pole low-pass at 100 Hz, each block
// normalised on its own to a peak of exactly 1.0.

#include "library/sound/conversion/noise_base.h"
#include "library/sound/conversion/white_noise.h"
#include "library/sound/equalizer/simple_low_pass.h"

class LBrownNoise : public LNoiseBase {
public:
    static constexpr int kCutoff = 100;

    explicit LBrownNoise(int sampleRate);

    // Fills the first n samples of the buffer (at most 8192) and makes n the
    // count of valid samples.
    void CreateNoise(long long n);

private:
    LWhiteNoise m_white;
    LSimpleLowPass m_lowPass;
};
