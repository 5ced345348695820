#pragma once
// Telephone (LSPTelephone, type 29): a brick-wall band-pass from 300 Hz to
// 3600 Hz through the FFT equalizer filter, then a light distortion.

#include "library/sound/modulation/fixed_effect.h"

class LSPTelephone : public LSPFixedEffect {
public:
    static constexpr LSoundProcessType kType = 29;

    LSPTelephone() = default;
    ~LSPTelephone() override;

    // The curve entries (of 2049 from 0 Hz to half the rate) where the pass
    // band starts and ends, at a sample rate.
    static void GetBandEntries(int sampleRate, int& low, int& high);

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override { return new LSPTelephone(); }
};
